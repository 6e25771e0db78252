#pragma once
// The SDL textures of pictures and of coverage masks, made once and reused across frames:
// pictures by their id and the window scale they were drawn at, white masks of rounded
// corners and rings by their sizes in window pixels. Entries unused for about ten seconds are
// dropped. Owned by SdlRenderer, next to the SdlWindow whose renderer the textures belong to.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Texture;

class SdlTextureCache {
  public:
    explicit SdlTextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The picture rasterised at this scale, with a clear border of one pixel around it; null
    // when it has no pixels or no texture can be made.
    SDL_Texture* Picture(const Texture& picture, float scale);
    // Whether a texture from Picture has no transparent pixel at all.
    bool Opaque(SDL_Texture* texture) const { return _opaque.count(texture) > 0; }

    // A disk of radius r (or a ring of that outer radius and a thickness) whose edges fall off
    // over 2 * half pixels, centred in a square of 2 * extent + 1 pixels.
    SDL_Texture* Mask(int r, int half, int thickness, int& extent);

    void BeginFrame() { ++_frame; }
    // Drops the entries unused for a while; true when it dropped any.
    bool EvictUnused();

  private:
    struct CachedTexture {
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };

    SDL_Renderer* _renderer;
    std::unordered_map<std::uint64_t, CachedTexture> _pictures;  // by texture id and scale
    std::unordered_set<SDL_Texture*> _opaque;
    std::unordered_map<std::uint64_t, CachedTexture> _masks;
    std::uint64_t _frame = 0;
};

}  // namespace Engine
