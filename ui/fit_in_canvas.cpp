#include "ui/fit_in_canvas.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"

Engine::Vec2 FitInCanvas::FittedSize(Engine::Vec2 element, Engine::Vec2 canvas, Engine::Vec2 screen,
                                     float widthOffset, float heightOffset) {
    const float r = element.y / element.x;
    const float s = screen.y / screen.x;
    const float w = s >= r ? canvas.x + 2 * widthOffset : (canvas.y + 2 * heightOffset) / r;
    return {w, r * w};
}

void FitInCanvas::LateUpdate() {
    if (_done)
        return;
    _done = true;
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    if (!rect)
        return;
    const Engine::Rect own = rect->LayoutRect();
    if (own.w <= 0 || own.h <= 0)
        return;
    // The root of the hierarchy is the canvas's child that spans it.
    Engine::RectTransform* root = rect;
    while (Engine::RectTransform* parent = root->ParentRect())
        root = parent;
    const Engine::Rect canvas = root->LayoutRect();
    const Engine::Vec2 screen{Engine::Renderer::LOGICAL_WIDTH, Engine::Renderer::LOGICAL_HEIGHT};
    const Engine::Vec2 fitted =
        FittedSize({own.w, own.h}, {canvas.w, canvas.h}, screen, _widthOffset, _heightOffset);
    // The size is the anchored span plus sizeDelta; only the difference goes into the delta.
    rect->sizeDelta = {rect->sizeDelta.x + fitted.x - own.w, rect->sizeDelta.y + fitted.y - own.h};
}
