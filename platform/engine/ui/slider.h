#pragma once
// A horizontal slider: dragging (or pressing) along its rectangle sets the value between the
// minimum and the maximum; the fill and the handle follow the value.

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable {
  public:
    Handle<RectTransform> fillRect;    // stretched from the left edge to the value
    Handle<RectTransform> handleRect;  // placed at the value
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    float Value() const { return _value; }
    float NormalizedValue() const;
    void SetMinValue(float min);
    void SetMaxValue(float max);
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    void OnPointerDown(const PointerState& pointer) override { OnDrag(pointer); }
    void OnDrag(const PointerState& pointer) override;

  protected:
    void LateUpdate() override;

  private:
    void Set(float value, bool notify);
    float _min = 0, _max = 1, _value = 0;
};

}  // namespace Engine
