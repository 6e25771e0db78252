/*
 * Draws an image in layers: the shadow first, then the picture by the first method that fits. A
 * texture comes before a ring, a ring before a plain or partly filled rectangle, and the rounded
 * rectangle with border and gradient comes last.
 */
#include "platform/engine/ui/image.h"

#include <algorithm>

#include "platform/engine/texture.h"
#include "platform/engine/ui/rect_transform.h"

namespace Engine {

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(Renderer& renderer, const Rect& area, Rgba c) {
    Rect rect = area;
    if (preserveAspect && texture && texture->Width() > 0 && texture->Height() > 0) {
        const float aspect = texture->Width() / texture->Height();
        // A 200 by 100 texture has aspect 2; in a 300 by 100 area (3) it is drawn 200 wide, moved
        // 50 to the right. A narrower area cuts the height instead.
        if (rect.w / rect.h > aspect) {
            const float w = rect.h * aspect;
            rect.x += (rect.w - w) / 2;
            rect.w = w;
        } else {
            const float h = rect.w / aspect;
            rect.y += (rect.h - h) / 2;
            rect.h = h;
        }
    }
    // Recovers the opacity of the groups from the final alpha, since shadow and border have
    // colours of their own. With color.a 0.5, tint 1 and groups 0.4, c.a is 0.2 and 0.2 / 0.5
    // gives 0.4. The floor prevents a division by zero.
    const float groupAlpha = c.a / std::max(color.a * stateTint.a, 0.0001f);
    if (shadowColor.a > 0) {
        Rgba s = shadowColor;
        s.a *= groupAlpha;
        const Color sc = s.ToColor();
        renderer.FillRoundedRect({rect.x + shadowOffset.x, rect.y + shadowOffset.y, rect.w, rect.h},
                                 cornerRadius + shadowSoftness / 2, sc, sc, shadowSoftness);
    }
    const bool filled = type == Type::Filled;
    DrawStyle style;
    style.tint = c.ToColor();
    if (RectTransform* rt = GetRect()) {
        style.rotation = rt->rotation;
        style.pivot = rt->pivot;
    }
    if (filled) {
        style.fill = fillMethod;
        style.fillAmount = fillAmount;
        style.fillOrigin = fillOrigin;
        style.clockwise = fillClockwise;
    }
    if (texture) {
        renderer.DrawImage(texture.get(), rect, style);
        return;
    }
    if (filled && fillMethod == FillMethod::Radial360 && ringThickness > 0) {
        static const float START[4] = {180, 90, 0, 270};  // bottom, right, top, left
        renderer.DrawRing({rect.x + rect.w / 2, rect.y + rect.h / 2}, std::min(rect.w, rect.h) / 2,
                          ringThickness, style.tint, fillAmount, fillClockwise,
                          START[std::clamp(fillOrigin, 0, 3)] + style.rotation);
        return;
    }
    // FillRoundedRect takes no style, so a rotated or partly filled image goes through DrawImage
    // and shows no corners, gradient or border.
    if (filled || style.rotation != 0 || (cornerRadius <= 0 && !gradient && borderWidth <= 0)) {
        renderer.DrawImage(nullptr, rect, style);
        return;
    }
    Rect inner = rect;
    if (borderWidth > 0 && borderColor.a > 0) {
        Rgba b = borderColor * stateTint;
        b.a *= groupAlpha;
        renderer.FillRoundedRect(rect, cornerRadius, b.ToColor(), b.ToColor());
        // A border of 2 turns 100 by 40 into 96 by 36; a corner radius of 10 becomes 8 inside,
        // which keeps the border even around the corner.
        inner = {rect.x + borderWidth, rect.y + borderWidth, rect.w - 2 * borderWidth,
                 rect.h - 2 * borderWidth};
    }
    const Rgba top = gradient ? topColor * c : c;
    const Rgba bottom = gradient ? bottomColor * c : c;
    renderer.FillRoundedRect(inner, std::max(0.0f, cornerRadius - borderWidth), top.ToColor(),
                             bottom.ToColor());
}

}  // namespace Engine
