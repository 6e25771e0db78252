/*
 * Gives a picture's texture by one of two paths. A built-in avatar index is looked up in the
 * resource manager's list; otherwise the RGBA bytes are checked for size and converted pixel by
 * pixel. Either path gives null when it has nothing to show.
 */
#include "ui/menu/picture_texture.h"

#include "backend/resource_manager.h"
#include "platform/engine/texture.h"

std::shared_ptr<Engine::Texture> PictureTexture::Of(const Picture& picture) {
    if (picture.builtInAvatar)
        return BuiltInAvatar(*picture.builtInAvatar);
    // The byte count must match exactly, as the loop reads four bytes per pixel. The cast widens
    // the product beyond int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return nullptr;
    // Straight RGBA bytes into the premultiplied ARGB words of a texture.
    Engine::Pixels pixels{picture.width, picture.height, {}};
    pixels.argb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        const std::uint32_t a = p[3];
        // Adding 127 rounds to nearest: c = 100 with a = 129 gives 13027 / 255 = 51, where plain
        // division would give 50.
        auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        pixels.argb[i] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
    }
    return Engine::Texture::FromPixels(std::move(pixels));
}

std::shared_ptr<Engine::Texture> PictureTexture::BuiltInAvatar(int index) {
    const auto avatars = ResourceManager::Avatars();
    if (index < 0 || index >= static_cast<int>(avatars.size()))
        return nullptr;
    return avatars[static_cast<std::size_t>(index)];
}
