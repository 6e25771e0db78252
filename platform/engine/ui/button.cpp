/*
 * Shrinks the button's rectangle while it is held and lets it grow back. Its own factor is kept in
 * _scale and multiplied into localScale, so a scale set by other code is preserved.
 */
#include "platform/engine/ui/button.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"

namespace Engine {

void Button::Update() {
    Selectable::Update();
    RectTransform* rect = RectTransform::Of(GetGameObject());
    if (!rect || pressedScale == 1)
        return;
    // Eases towards the target over about a tenth of a second, on the real clock.
    const float target = CurrentState() == State::Pressed ? pressedScale : 1;
    const float step = static_cast<float>(GetWorld().GetClock().UnscaledDeltaTime()) * 2.5f;
    // Applied as a ratio: 1 to 0.96 multiplies by 0.96, then 0.96 to 0.95 by 0.95 / 0.96.
    const float before = _scale;
    _scale = _scale < target ? std::min(target, _scale + step) : std::max(target, _scale - step);
    if (before != _scale)
        rect->localScale = {rect->localScale.x * _scale / before, rect->localScale.y * _scale / before};
}

void Button::OnDisable() {
    Selectable::OnDisable();
    // Divides the factor out again, so a button disabled while held returns at full size.
    if (RectTransform* rect = RectTransform::Of(GetGameObject()); rect && _scale != 1)
        rect->localScale = {rect->localScale.x / _scale, rect->localScale.y / _scale};
    _scale = 1;
}

}  // namespace Engine
