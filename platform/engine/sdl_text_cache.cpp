/*
 * Turns lines of UTF-8 into textures and sizes, keeping both under text keys stamped with the
 * frame of their last use. Find and Measure get their faces from Font, which opens one on first
 * request, and cut the line with Runs when a CJK face was found; Find has Render join the runs
 * into one surface, then uploads it. The frame counter ties the caches together: BeginFrame
 * advances it, Find, Touch and Measure stamp it, and EvictUnused drops entries whose stamp is too
 * old.
 */
#include "platform/engine/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Engine {

namespace {
// Searched in this order. Each path ends in a slash because the file name is appended to it
// directly.
const char* const FONT_DIRS[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
};

// DejaVu has no Chinese or Japanese letters and this face has no Latin ones: a line mixing
// both is drawn in runs, each in its face.
const char* const CJK_FONTS[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf",
};

// Kana, CJK symbols and ideographs, Hangul, full-width forms.
bool IsCjk(char32_t code) {
    // The first range runs unbroken from the CJK radicals to the end of the Hangul syllables, so
    // U+4E2D counts as CJK while an accented Latin letter such as U+00E9 does not.
    return (code >= 0x2E80 && code <= 0xD7AF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF);
}

struct Run {
    std::string text;
    bool cjk;
};

// The line cut where it changes between CJK letters and the rest (spaces go with what precedes).
std::vector<Run> Runs(const std::string& utf8) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length and carries the top bits: E4 B8 AD has length 3, starts
        // as 4 and takes six bits from each following byte, which makes 0x4E2D.
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t code = length == 1 ? c : c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        // A sequence cut short by the end of the string stops here, and substr below clips it the
        // same way.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool cjk = IsCjk(code);
        // A CJK letter, a space and an A give two runs, with the space in the first. A leading
        // space still opens a run, since there is none to join.
        if (runs.empty() || (runs.back().cjk != cjk && code != ' '))
            runs.push_back({"", cjk});
        runs.back().text += utf8.substr(i, length);
        i += length;
    }
    return runs;
}
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : _renderer(renderer) {
    if (TTF_Init() == 0) {
        for (const char* dir : FONT_DIRS)
            if (std::filesystem::exists(std::string(dir) + "DejaVuSans.ttf")) {
                // The first directory with the regular face wins, and bold is looked for only
                // beside it, so the two weights come from one installation. Without a bold file,
                // Font falls back to the regular one.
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
    // The textures have to go while the renderer they belong to still exists, and the fonts have
    // to be closed before TTF_Quit and before _fontFiles, whose bytes they read, is destroyed.
    for (auto& [key, line] : _lines)
        SDL_DestroyTexture(line.texture);
    for (auto& [size, font] : _fonts)
        TTF_CloseFont(font);
    if (TTF_WasInit())
        TTF_Quit();
}

TTF_Font* SdlTextCache::Font(int pixels, bool bold, bool cjk) {
    // Clearing the flag when there is no fallback face makes both kinds of request share one entry
    // in _fonts.
    cjk = cjk && !_cjkFontPath.empty();
    const std::string& path = cjk ? _cjkFontPath : bold && !_boldFontPath.empty() ? _boldFontPath : _fontPath;
    if (path.empty())
        return nullptr;
    // At 18 pixels the keys are 72 for regular, 73 for bold, 74 for CJK and 75 for bold CJK; 19
    // pixels starts at 76, so sizes cannot collide.
    const int key = pixels * 4 + (bold ? 1 : 0) + (cjk ? 2 : 0);
    auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    // Each size is a face of its own; reading the file once and opening every size from memory
    // spares the disk reads and seeks of parsing it again.
    auto& bytes = _fontFiles[path];
    if (bytes.empty()) {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // SDL_RWFromConstMem does not copy: the font goes on reading these bytes, so an entry of
    // _fontFiles must stay unchanged while a font opened from it is in use.
    SDL_RWops* source =
        bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = source ? TTF_OpenFontRW(source, 1, pixels) : nullptr;
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The fallback face has one weight: bold is drawn by emboldening it.
    if (font && cjk && bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // A failed open is stored as null too, so the file is not parsed again on every request.
    _fonts[key] = font;
    return font;
}

SDL_Surface* SdlTextCache::Render(const std::string& utf8, int pixels, bool bold, Color color) {
    // Alpha is fixed at 255 and left out of LineKey, so one texture serves a colour at any
    // opacity.
    const SDL_Color c{color.r, color.g, color.b, 255};
    const auto runs = _cjkFontPath.empty() ? std::vector<Run>{{utf8, false}} : Runs(utf8);
    if (runs.size() <= 1) {
        TTF_Font* font = Font(pixels, bold, !runs.empty() && runs[0].cjk);
        return font ? TTF_RenderUTF8_Blended(font, utf8.c_str(), c) : nullptr;
    }
    // Each run in its own face, set side by side on a shared baseline.
    std::vector<std::pair<SDL_Surface*, int>> parts;
    // With ascents of 17 and 19 and heights of 21 and 24, below becomes 5 and the line is 24 high;
    // the first part then starts at y = 2 so that the baselines meet.
    int width = 0, ascent = 0, below = 0;
    for (const Run& run : runs) {
        TTF_Font* font = Font(pixels, bold, run.cjk);
        SDL_Surface* part = font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), c) : nullptr;
        if (!part)
            continue;
        parts.emplace_back(part, TTF_FontAscent(font));
        width += part->w;
        ascent = std::max(ascent, TTF_FontAscent(font));
        below = std::max(below, part->h - TTF_FontAscent(font));
    }
    SDL_Surface* line = parts.empty() ? nullptr
                                      : SDL_CreateRGBSurfaceWithFormat(0, width, ascent + below, 32,
                                                                       SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (auto& [part, partAscent] : parts) {
        if (line) {
            // Copies the part's pixels with their alpha as they are; blending them onto the empty
            // surface would alter the soft edges.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            SDL_Rect to{x, ascent - partAscent, part->w, part->h};
            SDL_BlitSurface(part, nullptr, line, &to);
        }
        x += part->w;
        SDL_FreeSurface(part);
    }
    return line;
}

const SdlTextCache::Line* SdlTextCache::Find(const std::string& utf8, int pixels, bool bold, Color color) {
    // The DejaVu face is required even for a line that is wholly CJK, as it is in Measure.
    if (!Font(pixels, bold, false))
        return nullptr;
    std::string key = LineKey(utf8, pixels, bold, color);
    auto found = _lines.find(key);
    if (found == _lines.end()) {
        SDL_Surface* surface = Render(utf8, pixels, bold, color);
        if (!surface)
            return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture)
            return nullptr;
        found = _lines.emplace(std::move(key), Line{texture, w, h, 0}).first;
    }
    // The pointer returned stays good when other lines are added, but not after EvictUnused drops
    // this one.
    found->second.lastUsed = _frame;
    return &found->second;
}

std::string SdlTextCache::LineKey(const std::string& utf8, int pixels, bool bold, Color color) {
    // Gives for example "18b|255,0,0|Ready". The text comes last, so a bar or comma inside it
    // cannot be confused with the fields before it.
    return std::to_string(pixels) + (bold ? "b|" : "|") + std::to_string(color.r) + "," +
           std::to_string(color.g) + "," + std::to_string(color.b) + "|" + utf8;
}

void SdlTextCache::Touch(const std::string& utf8, int pixels, bool bold, Color color) {
    auto found = _lines.find(LineKey(utf8, pixels, bold, color));
    if (found != _lines.end())
        found->second.lastUsed = _frame;
}

bool SdlTextCache::Measure(const std::string& utf8, int pixels, bool bold, int& w, int& h) {
    TTF_Font* font = Font(pixels, bold, false);
    if (!font)
        return false;
    // Colour does not change the size, so it is not part of this key.
    std::string key = std::to_string(pixels) + (bold ? "b|" : "|") + utf8;
    if (auto found = _sizes.find(key); found != _sizes.end()) {
        w = found->second.w;
        h = found->second.h;
        found->second.lastUsed = _frame;
        return true;
    }
    // An empty line keeps these values: no width, but the height of the font.
    w = 0;
    h = TTF_FontHeight(font);
    if (!utf8.empty()) {
        const auto runs = _cjkFontPath.empty() ? std::vector<Run>{{utf8, false}} : Runs(utf8);
        for (const Run& run : runs) {
            int rw = 0, rh = 0;
            if (TTF_Font* runFont = Font(pixels, bold, run.cjk);
                runFont && TTF_SizeUTF8(runFont, run.text.c_str(), &rw, &rh) == 0) {
                w += rw;
                h = std::max(h, rh);
            }
        }
    }
    _sizes.emplace(std::move(key), Size{w, h, _frame});
    return true;
}

void SdlTextCache::EvictUnused() {
    for (auto it = _sizes.begin(); it != _sizes.end();)
        it = _frame - it->second.lastUsed > 120 ? _sizes.erase(it) : std::next(it);
    for (auto it = _lines.begin(); it != _lines.end();) {
        // On frame 200 an entry last used on frame 80 stays (120 frames) and one from frame 79
        // goes. The texture is destroyed first because erasing the entry does not free it.
        if (_frame - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
