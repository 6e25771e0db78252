#pragma once
// The base of every picture and text of the user interface: a colour, whether it catches the
// pointer, and the tint that a control puts on it for its hover and pressed states. Drawn in
// hierarchy order through the renderer, in the rectangle of its object's RectTransform.

#include "platform/engine/component.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {

class RectTransform;

class Graphic : public Component {
  public:
    Rgba color;
    bool raycastTarget = true;
    Rgba stateTint;  // set by the control that owns this graphic

    RectTransform* GetRect() const;
    // The colour as drawn: colour, state tint and the opacity of the groups above.
    Rgba FinalColor() const;

  protected:
    void OnRender(Renderer& renderer) override;
    virtual void Draw(Renderer& renderer, const Rect& rect, Rgba color) = 0;
};

}  // namespace Engine
