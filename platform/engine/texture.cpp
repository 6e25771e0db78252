/*
 * Creates textures that hold either fixed pixels or a painter. PixelsAt runs the painter anew on
 * each call, or else returns a copy of the fixed pixels.
 */
#include "platform/engine/texture.h"

#include <atomic>

namespace Engine {

namespace {
std::uint64_t NextId() {
    // Ids start at 1, apart from the default 0 of a Texture; the atomic keeps them distinct across
    // threads.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromPixels(Pixels pixels) {
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->_id = NextId();
    texture->_width = static_cast<float>(pixels.width);
    texture->_height = static_cast<float>(pixels.height);
    texture->_fixed = std::make_shared<const Pixels>(std::move(pixels));
    return texture;
}

std::shared_ptr<Texture> Texture::Painted(float logicalWidth, float logicalHeight, Painter painter) {
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->_id = NextId();
    texture->_width = logicalWidth;
    texture->_height = logicalHeight;
    texture->_painter = std::move(painter);
    return texture;
}

Pixels Texture::PixelsAt(float scale) const {
    if (_painter)
        return _painter(scale);
    return _fixed ? *_fixed : Pixels{};
}

}  // namespace Engine
