/*
 * Turns a pointer position into a value and the value into anchors. Pressing, dragging and the
 * setters all end in Set, which reports real changes only; LateUpdate then reads the value afresh,
 * so silent changes show too.
 */
#include "platform/engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace Engine {

float Slider::NormalizedValue() const {
    return _max > _min ? (_value - _min) / (_max - _min) : 0;
}

void Slider::SetMinValue(float min) {
    _min = min;
    // Applies the new bound to the current value: raising the minimum to 0.5 lifts 0.2 to 0.5 and
    // notifies.
    Set(_value, true);
}

void Slider::SetMaxValue(float max) {
    _max = max;
    Set(_value, true);
}

void Slider::Set(float value, bool notify) {
    // std::clamp needs ordered bounds, so a reversed range gives the minimum.
    float v = _max >= _min ? std::clamp(value, _min, _max) : _min;
    if (wholeNumbers)
        v = std::round(v);
    if (v == _value)
        return;
    _value = v;
    if (notify)
        onValueChanged.Invoke(v);
}

void Slider::OnDrag(const PointerState& pointer) {
    if (!IsInteractable())
        return;
    RectTransform* rect = RectTransform::Of(GetGameObject());
    if (!rect)
        return;
    const Rect r = rect->WorldRect();
    if (r.w <= 0)
        return;
    // A pointer at 150 on a slider from 100 to 300 gives 0.25; beyond the ends it stays at 0 or 1.
    const float t = std::clamp((pointer.x - r.x) / r.w, 0.0f, 1.0f);
    SetValue(_min + (_max - _min) * t);
}

void Slider::LateUpdate() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {t, 1};
        fill->sizeDelta.x = 0;
        fill->anchoredPosition.x = 0;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = handle->anchorMax.x = t;
        handle->anchoredPosition.x = 0;
    }
}

}  // namespace Engine
