#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Art {

// A painted picture: 32-bit premultiplied ARGB pixels in native byte order, row after row with
// no padding (the layout of cairo's ARGB32 format). A plain value owned by whoever painted it
// or by the picture cache; the renderer uploads it into a texture.
struct Image {
    static constexpr int MAX_SIDE = 8192;

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    // A transparent picture; throws std::invalid_argument for a side below 1 or above MAX_SIDE.
    Image(int w, int h);

    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::size_t ByteSize() const { return pixels.size() * sizeof(std::uint32_t); }

    // Writes the picture as PNG; the reason on failure, empty on success.
    std::string WritePng(const std::string& path) const;
};

}  // namespace Tavrin::Art
