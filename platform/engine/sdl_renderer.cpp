#include "platform/engine/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/texture.h"

namespace Engine {

namespace {
const char* const FONT_DIRS[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
};

constexpr float PI = 3.14159265358979f;

SDL_Color Blend(Color a, Color b, float t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<Uint8>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return SDL_Color{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Key TranslateKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            if (code >= 0 && code < 128)
                return static_cast<Key>(code);
            return static_cast<Key>(-1);
    }
}
}  // namespace

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string fontPath, boldFontPath;
    std::unordered_map<int, TTF_Font*> fonts;  // by pixel size times two, plus one for bold
    std::vector<SDL_Rect> clips;

    struct CachedTexture {
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::uint64_t, CachedTexture> textures;  // by texture id and scale
    std::unordered_set<SDL_Texture*> opaque;                    // pictures without any transparency
    // White coverage masks of rounded corners and rings, by their sizes in window pixels.
    std::unordered_map<std::uint64_t, CachedTexture> masks;

    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::string, CachedText> texts;
    std::uint64_t frame = 0;

    ~Impl() {
        for (auto& [key, t] : texts)
            SDL_DestroyTexture(t.texture);
        for (auto& [key, t] : masks)
            SDL_DestroyTexture(t.texture);
        for (auto& [key, t] : textures)
            SDL_DestroyTexture(t.texture);
        for (auto& [size, font] : fonts)
            TTF_CloseFont(font);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (TTF_WasInit())
            TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    TTF_Font* Font(int pixels, bool bold) {
        const std::string& path = bold && !boldFontPath.empty() ? boldFontPath : fontPath;
        if (path.empty())
            return nullptr;
        const int key = pixels * 2 + (bold ? 1 : 0);
        auto found = fonts.find(key);
        if (found != fonts.end())
            return found->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
        if (font)
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        fonts[key] = font;
        return font;
    }

    SDL_Texture* Upload(const Texture& picture, float scale) {
        const std::uint64_t bucket =
            picture.ScalesWithWindow() ? static_cast<std::uint64_t>(std::lround(scale * 64)) : 0;
        const std::uint64_t key = picture.Id() * 4096 + bucket;
        auto found = textures.find(key);
        if (found != textures.end()) {
            found->second.lastUsed = frame;
            return found->second.texture;
        }
        Pixels pixels = picture.PixelsAt(scale);
        if (pixels.width <= 0 || pixels.height <= 0 ||
            pixels.argb.size() < static_cast<std::size_t>(pixels.width) * pixels.height)
            return nullptr;
        // The renderers blend straight alpha; undo the premultiplication once, here.
        for (auto& p : pixels.argb) {
            const std::uint32_t a = p >> 24;
            if (a == 0 || a == 255)
                continue;
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
        }
        const bool solid = std::all_of(pixels.argb.begin(), pixels.argb.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
        // A clear border of one pixel lets the picture's edges blend smoothly when it is turned.
        const int w = pixels.width + 2, h = pixels.height + 2;
        std::vector<std::uint32_t> padded(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < pixels.height; ++y)
            std::copy_n(pixels.argb.begin() + static_cast<std::ptrdiff_t>(y) * pixels.width, pixels.width,
                        padded.begin() + static_cast<std::ptrdiff_t>(y + 1) * w + 1);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture)
            return nullptr;
        SDL_UpdateTexture(texture, nullptr, padded.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        textures[key] = CachedTexture{texture, frame};
        if (solid)
            opaque.insert(texture);
        return texture;
    }

    // A disk of radius r (or a ring of that outer radius and a thickness) whose edges fall off
    // over 2 * half pixels, centred in a square of 2 * extent + 1 pixels.
    SDL_Texture* Mask(int r, int half, int thickness, int& extent) {
        extent = r + half + 1;
        const std::uint64_t key = (static_cast<std::uint64_t>(r) << 40) |
                                  (static_cast<std::uint64_t>(half) << 20) |
                                  static_cast<std::uint64_t>(thickness);
        auto found = masks.find(key);
        if (found != masks.end()) {
            found->second.lastUsed = frame;
            return found->second.texture;
        }
        const int size = 2 * extent + 1;
        const float f = std::max(0.5f, static_cast<float>(half));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = x - extent, dy = y - extent;
                const float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp((r + f - d) / (2 * f), 0.0f, 1.0f);
                if (thickness > 0)
                    a = std::min(a, std::clamp((d - (r - thickness) + f) / (2 * f), 0.0f, 1.0f));
                pixels[static_cast<std::size_t>(y) * size + x] =
                    (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | 0xFFFFFFu;
            }
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!texture)
            return nullptr;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        masks[key] = CachedTexture{texture, frame};
        return texture;
    }

    void EvictUnusedTexts() {
        // Text that changes every frame (timers, counters) must not pile up textures.
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
        // Pictures are dearer to make again; keep them for about ten seconds unused.
        if (frame % 60 != 0)
            return;
        for (auto* cache : {&textures, &masks})
            for (auto it = cache->begin(); it != cache->end();) {
                if (frame - it->second.lastUsed > 600) {
                    opaque.erase(it->second.texture);
                    SDL_DestroyTexture(it->second.texture);
                    it = cache->erase(it);
                } else {
                    ++it;
                }
            }
    }
};

std::unique_ptr<SdlRenderer> SdlRenderer::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    if (!impl->renderer)
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() == 0) {
        for (const char* dir : FONT_DIRS)
            if (std::filesystem::exists(std::string(dir) + "DejaVuSans.ttf")) {
                impl->fontPath = std::string(dir) + "DejaVuSans.ttf";
                if (std::filesystem::exists(std::string(dir) + "DejaVuSans-Bold.ttf"))
                    impl->boldFontPath = std::string(dir) + "DejaVuSans-Bold.ttf";
                break;
            }
    }
    auto renderer = std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
    if (renderer->_impl->fontPath.empty())
        SDL_Log("No font found (install fonts-dejavu-core); text is not drawn");
    renderer->UpdateViewport();
    return renderer;
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::UpdateViewport() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    _scale = std::min(static_cast<float>(w) / LOGICAL_WIDTH, static_cast<float>(h) / LOGICAL_HEIGHT);
    _offsetX = (w - LOGICAL_WIDTH * _scale) / 2;
    _offsetY = (h - LOGICAL_HEIGHT * _scale) / 2;
}

void SdlRenderer::BeginFrame(Color clear) {
    ++_impl->frame;
    UpdateViewport();
    SDL_SetRenderDrawColor(_impl->renderer, 0, 0, 0, 255);
    SDL_RenderClear(_impl->renderer);
    FillRect({0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT}, clear);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    SDL_FRect r{_offsetX + rect.x * _scale, _offsetY + rect.y * _scale, rect.w * _scale, rect.h * _scale};
    SDL_SetRenderDrawColor(_impl->renderer, color.r, color.g, color.b, color.a);
    // An opaque fill needs no blending; the software renderer's blended fill is far slower.
    if (color.a == 255)
        SDL_SetRenderDrawBlendMode(_impl->renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(_impl->renderer, &r);
    if (color.a == 255)
        SDL_SetRenderDrawBlendMode(_impl->renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawText(const std::string& utf8, float x, float y, float size, Color color,
                           TextAlign align, bool bold) {
    if (utf8.empty() || color.a == 0)
        return;
    const int pixels = std::max(1, static_cast<int>(std::lround(size * _scale)));
    TTF_Font* font = _impl->Font(pixels, bold);
    if (!font)
        return;
    std::string key = std::to_string(pixels) + (bold ? "b|" : "|") + std::to_string(color.r) + "," +
                      std::to_string(color.g) + "," + std::to_string(color.b) + "|" + utf8;
    auto found = _impl->texts.find(key);
    if (found == _impl->texts.end()) {
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255});
        if (!surface)
            return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_impl->renderer, surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture)
            return;
        found = _impl->texts.emplace(std::move(key), Impl::CachedText{texture, w, h, 0}).first;
    }
    auto& cached = found->second;
    cached.lastUsed = _impl->frame;
    SDL_SetTextureAlphaMod(cached.texture, color.a);
    float px = _offsetX + x * _scale;
    if (align == TextAlign::Center)
        px -= cached.w / 2.0f;
    if (align == TextAlign::Right)
        px -= cached.w;
    // Whole pixels keep the glyphs sharp.
    SDL_FRect target{std::round(px), std::round(_offsetY + y * _scale), static_cast<float>(cached.w),
                     static_cast<float>(cached.h)};
    SDL_RenderCopyF(_impl->renderer, cached.texture, nullptr, &target);
}

Vec2 SdlRenderer::MeasureText(const std::string& utf8, float size, bool bold) {
    const int pixels = std::max(1, static_cast<int>(std::lround(size * _scale)));
    TTF_Font* font = _impl->Font(pixels, bold);
    if (!font)
        return EstimateTextSize(utf8, size, bold);
    int w = 0, h = TTF_FontHeight(font);
    if (!utf8.empty())
        TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    return {w / _scale, h / _scale};
}

namespace {
// The filled part of the unit square, as a fan of points in picture coordinates (0..1).
std::vector<Vec2> FilledPolygon(const DrawStyle& style, bool& fanFromCentre) {
    const float amount = std::clamp(style.fillAmount, 0.0f, 1.0f);
    fanFromCentre = false;
    switch (style.fill) {
        case FillMethod::None:
            return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        case FillMethod::Horizontal: {
            const float a = style.fillOrigin == 1 ? 1 - amount : 0, b = style.fillOrigin == 1 ? 1 : amount;
            return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
        }
        case FillMethod::Vertical: {
            const float a = style.fillOrigin == 1 ? 0 : 1 - amount, b = style.fillOrigin == 1 ? amount : 1;
            return {{0, a}, {1, a}, {1, b}, {0, b}};
        }
        case FillMethod::Radial360: {
            fanFromCentre = true;
            static const float ORIGIN_DEGREES[4] = {90, 0, -90, 180};  // bottom, right, top, left (y down)
            const float start = ORIGIN_DEGREES[std::clamp(style.fillOrigin, 0, 3)];
            const float sweep = 360 * amount * (style.clockwise ? 1 : -1);
            std::vector<float> angles{0, std::abs(sweep)};
            for (float corner : {-135.0f, -45.0f, 45.0f, 135.0f}) {
                float d = (corner - start) * (style.clockwise ? 1 : -1);
                while (d < 0)
                    d += 360;
                while (d >= 360)
                    d -= 360;
                if (d < std::abs(sweep))
                    angles.push_back(d);
            }
            std::sort(angles.begin(), angles.end());
            std::vector<Vec2> points;
            for (float d : angles) {
                const float a = (start + d * (style.clockwise ? 1 : -1)) * PI / 180;
                const float dx = std::cos(a), dy = std::sin(a);
                const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
                points.push_back({0.5f + dx * t, 0.5f + dy * t});
            }
            return points;
        }
    }
    return {};
}
}  // namespace

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness) {
    if (rect.w <= 0 || rect.h <= 0 || (top.a == 0 && bottom.a == 0))
        return;
    // Nine slices of one cached coverage mask: the corners from its quarters, the edges and the
    // middle from its centre lines, coloured per vertex for the gradient.
    const float x0 = _offsetX + rect.x * _scale, y0 = _offsetY + rect.y * _scale;
    const float w = rect.w * _scale, h = rect.h * _scale;
    const int r = static_cast<int>(std::lround(std::clamp(radius * _scale, 0.0f, std::min(w, h) / 2)));
    const int half = static_cast<int>(std::lround(std::max(softness * _scale, 1.0f) / 2));
    int extent = 0;
    SDL_Texture* mask = _impl->Mask(r, half, 0, extent);
    if (!mask)
        return;
    // The middle slices stretch the mask's centre pixel (a span of one texel, never of none:
    // the software renderer mishandles an empty one).
    const float size = 2.0f * extent + 1, inner = extent / size, outer = (extent + 1) / size;
    const float xs[4] = {x0 + r - extent, x0 + r, x0 + w - r, x0 + w - r + extent};
    const float ys[4] = {y0 + r - extent, y0 + r, y0 + h - r, y0 + h - r + extent};
    const float us[4] = {0, inner, outer, 1};
    SDL_Vertex vertices[16];
    for (int row = 0; row < 4; ++row) {
        const SDL_Color c = Blend(top, bottom, std::clamp((ys[row] - y0) / h, 0.0f, 1.0f));
        for (int col = 0; col < 4; ++col)
            vertices[row * 4 + col] = SDL_Vertex{{xs[col], ys[row]}, c, {us[col], us[row]}};
    }
    int indices[54];
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int a = row * 4 + col, b = a + 1, c = a + 4, d = a + 5;
            for (int v : {a, b, d, a, d, c})
                indices[n++] = v;
        }
    SDL_RenderGeometry(_impl->renderer, mask, vertices, 16, indices, n);
}

void SdlRenderer::DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount,
                           bool clockwise, float startDegrees) {
    fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillAmount <= 0 || color.a == 0 || radius <= 0)
        return;
    const int r = std::max(1, static_cast<int>(std::lround(radius * _scale)));
    const int t = std::clamp(static_cast<int>(std::lround(thickness * _scale)), 1, r);
    int extent = 0;
    SDL_Texture* mask = _impl->Mask(r, 0, t, extent);
    if (!mask)
        return;
    // The ring's square, cut by the radial fill and turned to its start.
    DrawStyle style;
    style.fill = FillMethod::Radial360;
    style.fillOrigin = 2;
    style.fillAmount = fillAmount;
    style.clockwise = clockwise;
    bool fan = false;
    const auto polygon = FilledPolygon(style, fan);
    const float cx = _offsetX + centre.x * _scale, cy = _offsetY + centre.y * _scale;
    const float side = 2.0f * extent + 1;
    const float a = startDegrees * PI / 180, cs = std::cos(a), sn = std::sin(a);
    const SDL_Color tint{color.r, color.g, color.b, color.a};
    auto vertex = [&](Vec2 uv) {
        const float lx = (uv.x - 0.5f) * side, ly = (uv.y - 0.5f) * side;
        return SDL_Vertex{{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs},
                          tint,
                          {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}};
    };
    std::vector<SDL_Vertex> triangles;
    const SDL_Vertex middle = vertex({0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
        triangles.insert(triangles.end(), {middle, vertex(polygon[i]), vertex(polygon[i + 1])});
    SDL_RenderGeometry(_impl->renderer, mask, triangles.data(), static_cast<int>(triangles.size()), nullptr,
                       0);
}

void SdlRenderer::DrawImage(const Texture* texture, const Rect& rect, const DrawStyle& style) {
    if (style.tint.a == 0 || rect.w == 0 || rect.h == 0)
        return;
    if (style.fill != FillMethod::None && style.fillAmount <= 0)
        return;
    SDL_Texture* uploaded = texture ? _impl->Upload(*texture, _scale) : nullptr;
    if (texture && !uploaded)
        return;
    // An upright whole picture painted at the window's scale is a plain copy of its pixels
    // (the software renderer's fast path); only turned or partly filled pictures need triangles.
    if (uploaded && style.fill == FillMethod::None && style.rotation == 0) {
        int w = 3, h = 3;
        SDL_QueryTexture(uploaded, nullptr, nullptr, &w, &h);
        const SDL_Rect source{1, 1, std::max(w - 2, 1), std::max(h - 2, 1)};
        SDL_Rect target{static_cast<int>(std::lround(_offsetX + rect.x * _scale)),
                        static_cast<int>(std::lround(_offsetY + rect.y * _scale)),
                        static_cast<int>(std::lround(rect.w * _scale)), static_cast<int>(std::lround(rect.h * _scale))};
        if (std::abs(target.w - source.w) <= 1 && std::abs(target.h - source.h) <= 1) {
            target.w = source.w;
            target.h = source.h;
        }
        const bool solid = style.tint.a == 255 && _impl->opaque.count(uploaded) > 0;
        SDL_SetTextureColorMod(uploaded, style.tint.r, style.tint.g, style.tint.b);
        SDL_SetTextureAlphaMod(uploaded, style.tint.a);
        if (solid)
            SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(_impl->renderer, uploaded, &source, &target);
        if (solid)
            SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(uploaded, 255, 255, 255);
        SDL_SetTextureAlphaMod(uploaded, 255);
        return;
    }
    bool fan = false;
    auto polygon = FilledPolygon(style, fan);
    if (polygon.size() < 2)
        return;
    // Texture coordinates skip the clear border; a whole picture also covers it, for soft edges.
    float tw = 1, th = 1;
    if (uploaded) {
        int w = 3, h = 3;
        SDL_QueryTexture(uploaded, nullptr, nullptr, &w, &h);
        tw = static_cast<float>(std::max(w - 2, 1));
        th = static_cast<float>(std::max(h - 2, 1));
        if (style.fill == FillMethod::None)
            polygon = {
                {-1 / tw, -1 / th}, {1 + 1 / tw, -1 / th}, {1 + 1 / tw, 1 + 1 / th}, {-1 / tw, 1 + 1 / th}};
    }
    const float px = rect.x + style.pivot.x * rect.w, py = rect.y + style.pivot.y * rect.h;
    const float angle = style.rotation * PI / 180, cs = std::cos(angle), sn = std::sin(angle);
    const SDL_Color tint{style.tint.r, style.tint.g, style.tint.b, style.tint.a};
    auto vertex = [&](Vec2 uv) {
        const float lx = rect.x + uv.x * rect.w - px, ly = rect.y + uv.y * rect.h - py;
        const float x = px + lx * cs - ly * sn, y = py + lx * sn + ly * cs;
        return SDL_Vertex{{_offsetX + x * _scale, _offsetY + y * _scale},
                          tint,
                          {std::clamp((uv.x * tw + 1) / (tw + 2), 0.0f, 1.0f),
                           std::clamp((uv.y * th + 1) / (th + 2), 0.0f, 1.0f)}};
    };
    std::vector<SDL_Vertex> triangles;
    const SDL_Vertex first = fan ? vertex({0.5f, 0.5f}) : vertex(polygon[0]);
    for (std::size_t i = fan ? 0 : 1; i + 1 < polygon.size(); ++i)
        triangles.insert(triangles.end(), {first, vertex(polygon[i]), vertex(polygon[i + 1])});
    SDL_RenderGeometry(_impl->renderer, uploaded, triangles.data(), static_cast<int>(triangles.size()),
                       nullptr, 0);
}

void SdlRenderer::PushClip(const Rect& rect) {
    SDL_Rect r{static_cast<int>(std::floor(_offsetX + rect.x * _scale)),
               static_cast<int>(std::floor(_offsetY + rect.y * _scale)), 0, 0};
    r.w = static_cast<int>(std::ceil(_offsetX + (rect.x + rect.w) * _scale)) - r.x;
    r.h = static_cast<int>(std::ceil(_offsetY + (rect.y + rect.h) * _scale)) - r.y;
    if (!_impl->clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &_impl->clips.back(), &both))
            both = SDL_Rect{r.x, r.y, 0, 0};
        r = both;
    }
    _impl->clips.push_back(r);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (!_impl->clips.empty())
        _impl->clips.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    if (_impl->clips.empty()) {
        SDL_RenderSetClipRect(_impl->renderer, nullptr);
        return;
    }
    SDL_Rect r = _impl->clips.back();
    if (r.w <= 0 || r.h <= 0)
        r = SDL_Rect{-2, -2, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(_impl->renderer, &r);
}

void SdlRenderer::EndFrame() {
    _impl->clips.clear();
    ApplyClip();
    SDL_RenderPresent(_impl->renderer);
    _impl->EvictUnusedTexts();
}

std::string SdlRenderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return std::string("cannot make a picture: ") + SDL_GetError();
    std::string error;
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                             surface->pitch) != 0)
        error = std::string("cannot read the frame: ") + SDL_GetError();
    else if (IMG_SavePNG(surface, path.c_str()) != 0)
        error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return error;
}

bool SdlRenderer::PollEvents(Input& input) {
    bool open = true;
    SDL_Event event;
    auto logical = [this](int x, int y, float& lx, float& ly) {
        // Mouse coordinates come in window points; the canvas is laid out in renderer pixels.
        int ww = 1, wh = 1, rw = 1, rh = 1;
        SDL_GetWindowSize(_impl->window, &ww, &wh);
        SDL_GetRendererOutputSize(_impl->renderer, &rw, &rh);
        const float px = x * static_cast<float>(rw) / std::max(ww, 1);
        const float py = y * static_cast<float>(rh) / std::max(wh, 1);
        lx = (px - _offsetX) / _scale;
        ly = (py - _offsetY) / _scale;
    };
    while (SDL_PollEvent(&event)) {
        float x = 0, y = 0;
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat)
                    input.PressKey(TranslateKey(event.key.keysym.sym));
                break;
            case SDL_KEYUP:
                input.ReleaseKey(TranslateKey(event.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                input.AddText(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                logical(event.motion.x, event.motion.y, x, y);
                input.MovePointer(x, y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    logical(event.button.x, event.button.y, x, y);
                    input.PressPointer(x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    logical(event.button.x, event.button.y, x, y);
                    input.ReleasePointer(x, y);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input.CancelAll();
                break;
            default:
                break;
        }
    }
    return open;
}

}  // namespace Engine
