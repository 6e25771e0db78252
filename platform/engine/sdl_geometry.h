#pragma once
// The triangle meshes that SdlRenderer draws through SDL_RenderGeometry: rounded rectangles
// nine-sliced from a cached coverage mask (with a vertical gradient), rings cut by a radial fill,
// and pictures that are turned or partly filled. Maps logical coordinates to window pixels
// through the window's viewport. A shape drawn again with the same vertices (moved to whole
// pixels) is painted once into a texture of its own and copied from then on, under the software
// renderer, which copies pixels far faster than it fills coloured triangles. Owned by SdlRenderer,
// beside the window and the texture cache it draws with.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/renderer.h"

struct SDL_Texture;
struct SDL_Vertex;

namespace Engine {

class SdlTextureCache;
class SdlWindow;

class SdlGeometry {
  public:
    SdlGeometry(const SdlWindow& window, SdlTextureCache& textures) : _window(window), _textures(textures) {}
    ~SdlGeometry();
    SdlGeometry(const SdlGeometry&) = delete;
    SdlGeometry& operator=(const SdlGeometry&) = delete;

    void FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness);
    void DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount, bool clockwise,
                  float startDegrees);
    // A picture (a texture from SdlTextureCache, or null for a plain tint) turned about its
    // pivot and cut by its fill.
    void DrawPicture(SDL_Texture* uploaded, const Rect& rect, const DrawStyle& style);

    // After each painted frame: drops the shapes not drawn for a while, or all of them when the
    // texture cache dropped a texture (its address may return for another picture).
    void EndFrame(bool texturesDropped);
    // Where shapes were painted straight since the last call, in window pixels: painted again
    // once they are cached, they come out a step or two different in places.
    std::vector<Rect> TakeStraight() { return std::exchange(_straight, {}); }
    std::size_t StraightCount() const { return _straight.size(); }
    std::vector<Rect> StraightSince(std::size_t count) const {
        return {_straight.begin() + static_cast<std::ptrdiff_t>(count), _straight.end()};
    }

  private:
    struct Shape {
        SDL_Texture* texture;  // null until the shape is drawn a second time
        std::uint64_t lastUsed;
    };

    void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                int indexCount);
    SDL_Texture* PaintShape(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const int* indices,
                            int indexCount, int w, int h);
    void ForgetShapes();
    // Only the software renderer gains from the shape textures.
    bool CachesShapes();

    const SdlWindow& _window;
    SdlTextureCache& _textures;
    std::unordered_map<std::string, Shape> _shapes;
    std::vector<Rect> _straight;
    std::uint64_t _frame = 0;
    int _cachesShapes = -1;  // unknown until the first shape
};

}  // namespace Engine
