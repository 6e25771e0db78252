#pragma once
// A push button: raises onClick once for each press and release that both happen on it while
// it is interactable. A release outside, a press that began elsewhere, a disabled button or a
// group that switches input off give no click. While held it sinks a little (pressedScale).

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {

class Button : public Selectable {
  public:
    UiEvent<> onClick;
    float pressedScale = 0.95f;

    void OnPointerClick() override { onClick.Invoke(); }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    float _scale = 1;
};

}  // namespace Engine
