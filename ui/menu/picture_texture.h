#pragma once
// A loaded picture as a texture for an image of the menus: a built-in avatar as the resource
// manager's picture of it, a downloaded one converted from its pixels. None for a picture that
// has neither (a failed download) or before the built-in pictures are set up.

#include <memory>

#include "platform/images/picture.h"

namespace Engine {
class Texture;
}

class PictureTexture {
  public:
    static std::shared_ptr<Engine::Texture> Of(const Picture& picture);
    static std::shared_ptr<Engine::Texture> BuiltInAvatar(int index);
};
