#pragma once
// The base of every control (button, toggle, slider, input field): interactable or not, its
// visual state (normal, hovered, pressed, disabled) shown as a tint on its target graphic, and
// the pointer hooks that the world's EventSystem calls.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {

class Graphic;

class Selectable : public Component {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Rgba normalColor{0.93f, 0.93f, 0.93f, 1};
    Rgba highlightedColor{1, 1, 1, 1};
    Rgba pressedColor{0.74f, 0.74f, 0.74f, 1};
    Rgba disabledColor{0.55f, 0.55f, 0.55f, 0.7f};

    void SetTargetGraphic(Graphic* graphic);
    // Interactable, and no group above switches input off.
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsHovered() const;
    bool IsPressed() const;

    // Called by the EventSystem.
    virtual void OnPointerDown(const PointerState&) {}
    virtual void OnDrag(const PointerState&) {}
    virtual void OnPointerUp(const PointerState&) {}
    virtual void OnPointerClick() {}
    virtual bool TakesFocus() const { return false; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Engine
