#pragma once
// The rectangle of a user-interface element on the 1280x720 logical canvas (y grows downwards).
// Anchors are fractions of the parent's rectangle (the nearest ancestor with a RectTransform, or
// the canvas); the element's size is the anchored span plus sizeDelta; the pivot, a fraction of
// the element, sits at the anchor point plus anchoredPosition. localScale scales the element and
// its children around the pivot; rotation turns only the element's own picture.

#include "platform/engine/component.h"
#include "platform/engine/renderer.h"

namespace Engine {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float rotation = 0;  // degrees, clockwise

    // The element's rectangle on the canvas, after every scale above it.
    Rect WorldRect() const;
    // The element's rectangle before any scale (its own layout size).
    Rect LayoutRect() const;
    // The pivot's point on the canvas; moving it changes anchoredPosition.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 position);

    // A fixed size at an anchor point of the parent (pivot at the same fraction by default).
    RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
    RectTransform& Place(Vec2 anchor, Vec2 pivotAt, Vec2 position, Vec2 size);
    // Fills the parent, less the margins.
    RectTransform& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    static RectTransform* Of(const GameObject& object);
    // The nearest ancestor's rectangle transform, or none (the canvas).
    RectTransform* ParentRect() const;

    // The rectangle in layout space and the map from layout space to the canvas.
    struct Frame {
        Rect rect;
        float sx = 1, sy = 1, tx = 0, ty = 0;
        Vec2 Map(Vec2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
    };
    Frame ComputeFrame() const;
};

}  // namespace Engine
