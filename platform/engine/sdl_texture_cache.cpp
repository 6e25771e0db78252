/*
 * Builds SDL textures from pixel arrays made on the processor and hands the same texture out again
 * while it is in use. Picture converts and pads a picture's pixels, Mask computes coverage from
 * distances, and both upload through one helper and stamp the entry with the current frame.
 * EvictUnused compares those stamps with the counter that BeginFrame advances. The cache keeps
 * ownership of the textures it returns, so a pointer must not be used after its entry was dropped.
 */
#include "platform/engine/sdl_texture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/texture.h"

namespace Engine {

namespace {

// A blended, smoothly scaled texture of premultiplied ARGB pixels; nullptr when SDL refuses it.
SDL_Texture* Upload(SDL_Renderer* renderer, const std::vector<std::uint32_t>& argb, int w, int h) {
    // The pixels are uploaded unchanged and both callers pass straight alpha, which is what
    // SDL_BLENDMODE_BLEND expects. A row is w * 4 bytes, with no gap between rows.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

SdlTextureCache::~SdlTextureCache() {
    // _opaque needs no pass of its own, as it only points at textures held in _pictures.
    for (auto& [key, t] : _masks)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : _pictures)
        SDL_DestroyTexture(t.texture);
}

SDL_Texture* SdlTextureCache::Picture(const Texture& picture, float scale) {
    // Scales are rounded to steps of 1/64, so 1.5 and 1.503 both give bucket 96 and share a
    // texture. The bucket has to stay below 4096 to keep clear of the next id.
    const std::uint64_t bucket =
        picture.ScalesWithWindow() ? static_cast<std::uint64_t>(std::lround(scale * 64)) : 0;
    const std::uint64_t key = picture.Id() * 4096 + bucket;
    auto found = _pictures.find(key);
    if (found != _pictures.end()) {
        found->second.lastUsed = _frame;
        return found->second.texture;
    }
    Pixels pixels = picture.PixelsAt(scale);
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.argb.size() < static_cast<std::size_t>(pixels.width) * pixels.height)
        return nullptr;
    // The renderers blend straight alpha; undo the premultiplication once, here.
    for (auto& p : pixels.argb) {
        const std::uint32_t a = p >> 24;
        // Alpha 0 would divide by zero, and alpha 255 leaves the colour as it is.
        if (a == 0 || a == 255)
            continue;
        // Divides with rounding: a stored 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The
        // cap holds a channel larger than its alpha to 255.
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
    // Tested before padding, since the clear border would make every picture count as transparent.
    const bool solid =
        std::all_of(pixels.argb.begin(), pixels.argb.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
    // A clear border of one pixel lets the picture's edges blend smoothly when it is turned.
    const int w = pixels.width + 2, h = pixels.height + 2;
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < pixels.height; ++y)
        std::copy_n(pixels.argb.begin() + static_cast<std::ptrdiff_t>(y) * pixels.width, pixels.width,
                    padded.begin() + static_cast<std::ptrdiff_t>(y + 1) * w + 1);
    SDL_Texture* texture = Upload(_renderer, padded, w, h);
    if (!texture)
        return nullptr;
    _pictures[key] = CachedTexture{texture, _frame};
    if (solid)
        _opaque.insert(texture);
    return texture;
}

SDL_Texture* SdlTextureCache::Mask(int r, int half, int thickness, int& extent) {
    // Set before the lookup so that the caller gets it on a cache hit as well.
    extent = r + half + 1;
    // Each size has 20 bits of its own, so the three values must be non-negative and below 2^20 to
    // give distinct keys.
    const std::uint64_t key = (static_cast<std::uint64_t>(r) << 40) |
                              (static_cast<std::uint64_t>(half) << 20) |
                              static_cast<std::uint64_t>(thickness);
    auto found = _masks.find(key);
    if (found != _masks.end()) {
        found->second.lastUsed = _frame;
        return found->second.texture;
    }
    const int size = 2 * extent + 1;
    // The floor of 0.5 gives a hard edge a ramp one pixel wide and keeps the divisions below from
    // dividing by zero.
    const float f = std::max(0.5f, static_cast<float>(half));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - extent, dy = y - extent;
            const float d = std::sqrt(dx * dx + dy * dy);
            // For r = 10 and half = 1, coverage is 1 at distance 9, 0.5 at 10 and 0 at 11. A
            // thickness of 3 adds the inner edge: 0 at 6, 0.5 at 7 and 1 at 8.
            float a = std::clamp((r + f - d) / (2 * f), 0.0f, 1.0f);
            if (thickness > 0)
                a = std::min(a, std::clamp((d - (r - thickness) + f) / (2 * f), 0.0f, 1.0f));
            // Clear pixels are white too, so linear scaling does not pull dark colour into the
            // edge.
            pixels[static_cast<std::size_t>(y) * size + x] =
                (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | 0xFFFFFFu;
        }
    SDL_Texture* texture = Upload(_renderer, pixels, size, size);
    if (!texture)
        return nullptr;
    _masks[key] = CachedTexture{texture, _frame};
    return texture;
}

bool SdlTextureCache::EvictUnused() {
    // Pictures are dear to make again; keep them for about ten seconds unused.
    if (_frame % 60 != 0)
        return false;
    bool dropped = false;
    for (auto* cache : {&_pictures, &_masks})
        for (auto it = cache->begin(); it != cache->end();) {
            if (_frame - it->second.lastUsed > 600) {
                // SDL may give a later texture the same address, which would then wrongly pass for
                // opaque if the pointer stayed in the set.
                _opaque.erase(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
                it = cache->erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    return dropped;
}

}  // namespace Engine
