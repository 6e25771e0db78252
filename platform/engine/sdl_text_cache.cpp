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

// DejaVu has no Chinese or Japanese letters; a line holding any is drawn whole in this face
// (which has Latin letters too), so that a line never mixes two faces' baselines.
const char* const CJK_FONTS[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf",
};

// Kana, CJK symbols and ideographs, Hangul, full-width forms.
bool HasCjk(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t code = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if ((code >= 0x2E80 && code <= 0xD7AF) || (code >= 0xF900 && code <= 0xFAFF) ||
            (code >= 0xFF00 && code <= 0xFFEF))
            return true;
        i += static_cast<std::size_t>(length);
    }
    return false;
}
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
    for (const char* path : CJK_FONTS)
        if (std::filesystem::exists(path)) {
            _cjkFontPath = path;
            break;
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

TTF_Font* SdlTextCache::Font(int pixels, bool bold, const std::string& utf8) {
    const bool cjk = !_cjkFontPath.empty() && HasCjk(utf8);
    const std::string& path = cjk ? _cjkFontPath : bold && !_boldFontPath.empty() ? _boldFontPath : _fontPath;
    if (path.empty())
        return nullptr;
    const int key = pixels * 4 + (bold ? 1 : 0) + (cjk ? 2 : 0);
    auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The fallback face has one weight: bold is drawn by emboldening it.
    if (font && cjk && bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    _fonts[key] = font;
    return font;
}

const SdlTextCache::Line* SdlTextCache::Find(const std::string& utf8, int pixels, bool bold, Color color) {
    TTF_Font* font = Font(pixels, bold, utf8);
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
    TTF_Font* font = Font(pixels, bold, utf8);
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
