/*
 * Turns anchors, pivot and sizes into rectangles by walking up the parents. ComputeFrame does the
 * work: it takes the frame of the nearest ancestor with a RectTransform, or the whole canvas at
 * the top, and derives its own rectangle and scale from it. WorldRect and WorldPosition map the
 * result to the canvas, while LayoutRect leaves the scales out. Nothing is cached, so a changed
 * field counts from the next call.
 */
#include "platform/engine/ui/rect_transform.h"

#include "platform/engine/game_object.h"

namespace Engine {

RectTransform* RectTransform::Of(const GameObject& object) {
    return object.GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    for (GameObject* p = GetGameObject().Parent(); p; p = p->Parent())
        if (auto* rect = Of(*p))
            return rect;
    return nullptr;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    Frame parent;
    if (const RectTransform* up = ParentRect())
        parent = up->ComputeFrame();
    else
        parent.rect = {0, 0, static_cast<float>(Renderer::LOGICAL_WIDTH),
                       static_cast<float>(Renderer::LOGICAL_HEIGHT)};
    const Rect& r = parent.rect;
    const Vec2 aMin{r.x + anchorMin.x * r.w, r.y + anchorMin.y * r.h};
    const Vec2 aMax{r.x + anchorMax.x * r.w, r.y + anchorMax.y * r.h};
    // With equal anchors the span is zero and sizeDelta is the size itself.
    const Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    const Vec2 at{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                  aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    Frame own;
    own.rect = {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
    own.sx = parent.sx * localScale.x;
    own.sy = parent.sy * localScale.y;
    // The shift keeps the pivot still while the scale spreads the rest around it: with the pivot
    // at 100, scale 2 and an unscaled parent, tx is -100, so 100 maps to 100 and 110 to 120.
    own.tx = parent.sx * (at.x - at.x * localScale.x) + parent.tx;
    own.ty = parent.sy * (at.y - at.y * localScale.y) + parent.ty;
    return own;
}

Rect RectTransform::WorldRect() const {
    const Frame f = ComputeFrame();
    const Vec2 topLeft = f.Map({f.rect.x, f.rect.y});
    return {topLeft.x, topLeft.y, f.rect.w * f.sx, f.rect.h * f.sy};
}

Rect RectTransform::LayoutRect() const {
    return ComputeFrame().rect;
}

Vec2 RectTransform::WorldPosition() const {
    const Frame f = ComputeFrame();
    return f.Map({f.rect.x + pivot.x * f.rect.w, f.rect.y + pivot.y * f.rect.h});
}

void RectTransform::SetWorldPosition(Vec2 position) {
    const Vec2 now = WorldPosition();
    // The pivot moves with the parent's scale; undo it to find the layout offset.
    Frame parent;
    if (const RectTransform* up = ParentRect())
        parent = up->ComputeFrame();
    // Under a parent scaled by 2, a move of 10 on the canvas takes 5 here. A scale of zero is
    // replaced by 1 to avoid the division.
    anchoredPosition.x += (position.x - now.x) / (parent.sx == 0 ? 1 : parent.sx);
    anchoredPosition.y += (position.y - now.y) / (parent.sy == 0 ? 1 : parent.sy);
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    return Place(anchor, anchor, position, size);
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 pivotAt, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With margins 10 left and 30 right in a parent 200 wide, the offset is -10 and the width 160,
    // so the element spans 10 to 170.
    anchoredPosition = {(left - right) / 2, (top - bottom) / 2};
    sizeDelta = {-(left + right), -(top + bottom)};
    return *this;
}

}  // namespace Engine
