#pragma once
// The triangle meshes that SdlRenderer draws through SDL_RenderGeometry: rounded rectangles
// nine-sliced from a cached coverage mask (with a vertical gradient), rings cut by a radial fill,
// and pictures that are turned or partly filled. Maps logical coordinates to window pixels
// through the window's viewport. Owned by SdlRenderer, beside the window and the texture cache
// it draws with.

#include "platform/engine/renderer.h"

struct SDL_Texture;

namespace Engine {

class SdlTextureCache;
class SdlWindow;

class SdlGeometry {
  public:
    SdlGeometry(const SdlWindow& window, SdlTextureCache& textures) : _window(window), _textures(textures) {}

    void FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness);
    void DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount, bool clockwise,
                  float startDegrees);
    // A picture (a texture from SdlTextureCache, or null for a plain tint) turned about its
    // pivot and cut by its fill.
    void DrawPicture(SDL_Texture* uploaded, const Rect& rect, const DrawStyle& style);

  private:
    const SdlWindow& _window;
    SdlTextureCache& _textures;
};

}  // namespace Engine
