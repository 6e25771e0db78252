#pragma once
// An on/off switch: a click flips it; the check graphic is drawn only while it is on.

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {

class Toggle : public Selectable {
  public:
    Handle<Graphic> graphic;  // the check mark
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick() override { SetIsOn(!_isOn); }

  protected:
    void Update() override;

  private:
    bool _isOn = false;
};

}  // namespace Engine
