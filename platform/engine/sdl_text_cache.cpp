#include "platform/engine/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

namespace Engine {

namespace {
const char* const FONT_DIRS[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
};
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : _renderer(renderer) {
    if (TTF_Init() == 0) {
        for (const char* dir : FONT_DIRS)
            if (std::filesystem::exists(std::string(dir) + "DejaVuSans.ttf")) {
                _fontPath = std::string(dir) + "DejaVuSans.ttf";
                if (std::filesystem::exists(std::string(dir) + "DejaVuSans-Bold.ttf"))
                    _boldFontPath = std::string(dir) + "DejaVuSans-Bold.ttf";
                break;
            }
    }
    if (_fontPath.empty())
        SDL_Log("No font found (install fonts-dejavu-core); text is not drawn");
}

SdlTextCache::~SdlTextCache() {
    for (auto& [key, line] : _lines)
        SDL_DestroyTexture(line.texture);
    for (auto& [size, font] : _fonts)
        TTF_CloseFont(font);
    if (TTF_WasInit())
        TTF_Quit();
}

TTF_Font* SdlTextCache::Font(int pixels, bool bold) {
    const std::string& path = bold && !_boldFontPath.empty() ? _boldFontPath : _fontPath;
    if (path.empty())
        return nullptr;
    const int key = pixels * 2 + (bold ? 1 : 0);
    auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts[key] = font;
    return font;
}

const SdlTextCache::Line* SdlTextCache::Find(const std::string& utf8, int pixels, bool bold, Color color) {
    TTF_Font* font = Font(pixels, bold);
    if (!font)
        return nullptr;
    std::string key = LineKey(utf8, pixels, bold, color);
    auto found = _lines.find(key);
    if (found == _lines.end()) {
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255});
        if (!surface)
            return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture)
            return nullptr;
        found = _lines.emplace(std::move(key), Line{texture, w, h, 0}).first;
    }
    found->second.lastUsed = _frame;
    return &found->second;
}

std::string SdlTextCache::LineKey(const std::string& utf8, int pixels, bool bold, Color color) {
    return std::to_string(pixels) + (bold ? "b|" : "|") + std::to_string(color.r) + "," +
           std::to_string(color.g) + "," + std::to_string(color.b) + "|" + utf8;
}

void SdlTextCache::Touch(const std::string& utf8, int pixels, bool bold, Color color) {
    auto found = _lines.find(LineKey(utf8, pixels, bold, color));
    if (found != _lines.end())
        found->second.lastUsed = _frame;
}

bool SdlTextCache::Measure(const std::string& utf8, int pixels, bool bold, int& w, int& h) {
    TTF_Font* font = Font(pixels, bold);
    if (!font)
        return false;
    std::string key = std::to_string(pixels) + (bold ? "b|" : "|") + utf8;
    if (auto found = _sizes.find(key); found != _sizes.end()) {
        w = found->second.w;
        h = found->second.h;
        found->second.lastUsed = _frame;
        return true;
    }
    w = 0;
    h = TTF_FontHeight(font);
    if (!utf8.empty())
        TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    _sizes.emplace(std::move(key), Size{w, h, _frame});
    return true;
}

void SdlTextCache::EvictUnused() {
    for (auto it = _sizes.begin(); it != _sizes.end();)
        it = _frame - it->second.lastUsed > 120 ? _sizes.erase(it) : std::next(it);
    for (auto it = _lines.begin(); it != _lines.end();) {
        if (_frame - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
