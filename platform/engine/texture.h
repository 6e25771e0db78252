#pragma once
// A picture that components draw: premultiplied ARGB32 pixels in native byte order, row after
// row (cairo's ARGB32 layout), either given once or painted on demand at the renderer's scale so
// that it stays crisp at any window size. Shared by the components that show it; renderers
// upload it on first use and keep the upload while it is drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // premultiplied
};

class Texture {
  public:
    // scale is window pixels per logical pixel; the painter returns the picture at that scale.
    using Painter = std::function<Pixels(float scale)>;

    static std::shared_ptr<Texture> FromPixels(Pixels pixels);
    // A picture of the given logical size, painted again when the window's scale changes.
    static std::shared_ptr<Texture> Painted(float logicalWidth, float logicalHeight, Painter painter);

    std::uint64_t Id() const { return _id; }
    float Width() const { return _width; }
    float Height() const { return _height; }
    bool ScalesWithWindow() const { return static_cast<bool>(_painter); }
    // The pixels for a scale: the fixed ones, or freshly painted.
    Pixels PixelsAt(float scale) const;

  private:
    Texture() = default;
    std::uint64_t _id = 0;
    float _width = 0, _height = 0;
    std::shared_ptr<const Pixels> _fixed;
    Painter _painter;
};

}  // namespace Engine
