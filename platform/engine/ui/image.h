#pragma once
// A picture of the user interface: a texture, or a solid colour (optionally with rounded
// corners, a vertical gradient, a border and a soft drop shadow). A filled image draws only part
// of itself: horizontally, vertically or radially (the turn ring); a solid radial image with a
// ring thickness draws an arc of a ring.

#include <memory>

#include "platform/engine/ui/graphic.h"

namespace Engine {

class Texture;

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };

    std::shared_ptr<Texture> texture;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Solid images only.
    float cornerRadius = 0;
    bool gradient = false;  // from topColor to bottomColor, both multiplied by color
    Rgba topColor;
    Rgba bottomColor;
    float borderWidth = 0;
    Rgba borderColor{0, 0, 0, 0};
    float ringThickness = 0;

    // A soft shadow behind the picture (both kinds).
    Rgba shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, 6};
    float shadowSoftness = 14;

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);

  protected:
    void Draw(Renderer& renderer, const Rect& rect, Rgba color) override;
};

}  // namespace Engine
