/*
 * Adds speed times unscaled frame time to the rotation and wraps it below 360; at 300 degrees per
 * second a turn takes 1.2 seconds.
 */
#include "ui/spinner.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"

void Spinner::Update() {
    if (auto* rect = Engine::RectTransform::Of(GetGameObject())) {
        const float step = degreesPerSecond * static_cast<float>(GetWorld().GetClock().UnscaledDeltaTime());
        rect->rotation = std::fmod(rect->rotation + step, 360.0f);
    }
}
