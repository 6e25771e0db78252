#pragma once
// The fonts and the rasterised lines of text of SdlRenderer: starts SDL_ttf, finds the DejaVu
// fonts (and a fallback face for Chinese and Japanese), opens each pixel size once and keeps each line (by
// size, weight, colour and text) as a texture while it is drawn. Text that changes every frame (timers,
// counters) is dropped two seconds after its last use so that it does not pile up. Owned by SdlRenderer, next
// to the SdlWindow whose renderer the textures belong to.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Engine {

class SdlTextCache {
  public:
    struct Line {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };

    explicit SdlTextCache(SDL_Renderer* renderer);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The line in this colour (its alpha left to the caller) at a font size in window pixels;
    // null without a font or when it cannot be rasterised.
    const Line* Find(const std::string& utf8, int pixels, bool bold, Color color);
    // False without a font. Sizes are kept like the lines: layouts and the renderer ask for the
    // same ones every frame, and shaping a line again each time is the dearest part of text.
    bool Measure(const std::string& utf8, int pixels, bool bold, int& w, int& h);
    // Keeps a line that is on screen but not painted again this frame from being dropped.
    void Touch(const std::string& utf8, int pixels, bool bold, Color color);

    void BeginFrame() { ++_frame; }
    void EvictUnused();

  private:
    // DejaVu, or the fallback face for Chinese and Japanese letters (DejaVu without one).
    TTF_Font* Font(int pixels, bool bold, bool cjk);
    // The line as one picture, its CJK and other runs each in their face; null when it fails.
    SDL_Surface* Render(const std::string& utf8, int pixels, bool bold, Color color);
    static std::string LineKey(const std::string& utf8, int pixels, bool bold, Color color);

    SDL_Renderer* _renderer;
    std::string _fontPath, _boldFontPath, _cjkFontPath;
    std::unordered_map<std::string, std::vector<char>> _fontFiles;  // by path; the fonts read from them
    std::unordered_map<int, TTF_Font*> _fonts;  // by pixel size times four, plus one for bold, two for CJK
    std::unordered_map<std::string, Line> _lines;
    struct Size {
        int w, h;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::string, Size> _sizes;
    std::uint64_t _frame = 0;
};

}  // namespace Engine
