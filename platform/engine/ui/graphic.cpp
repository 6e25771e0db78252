/*
 * Computes the colour and rectangle of a graphic and hands them to the subclass's Draw. Without a
 * RectTransform nothing is drawn.
 */
#include "platform/engine/ui/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"

namespace Engine {

RectTransform* Graphic::GetRect() const {
    return RectTransform::Of(GetGameObject());
}

Rgba Graphic::FinalColor() const {
    Rgba c = color * stateTint;
    c.a *= CanvasGroup::AlphaOf(GetGameObject());
    return c;
}

void Graphic::OnRender(Renderer& renderer) {
    RectTransform* rect = GetRect();
    if (!rect)
        return;
    const Rgba c = FinalColor();
    // On a 0 to 255 scale this is about half a step, too faint to see.
    if (c.a <= 0.002f)
        return;
    Draw(renderer, rect->WorldRect(), c);
}

}  // namespace Engine
