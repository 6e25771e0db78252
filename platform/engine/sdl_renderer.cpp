#include "platform/engine/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/engine/input.h"

namespace Engine {

namespace {
const char* const FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

Key TranslateKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        default:
            if (code >= 0 && code < 128) return static_cast<Key>(code);
            return static_cast<Key>(-1);
    }
}
}  // namespace

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string fontPath;
    std::unordered_map<int, TTF_Font*> fonts;  // by pixel size

    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUsed;
    };
    std::unordered_map<std::string, CachedText> texts;
    std::uint64_t frame = 0;

    ~Impl() {
        for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    TTF_Font* Font(int pixels) {
        if (fontPath.empty()) return nullptr;
        auto found = fonts.find(pixels);
        if (found != fonts.end()) return found->second;
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixels);
        fonts[pixels] = font;
        return font;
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
    }
};

std::unique_ptr<SdlRenderer> SdlRenderer::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() == 0) {
        for (const char* path : FONT_PATHS)
            if (std::filesystem::exists(path)) {
                impl->fontPath = path;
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
    SDL_RenderFillRectF(_impl->renderer, &r);
}

void SdlRenderer::DrawText(const std::string& utf8, float x, float y, float size, Color color, TextAlign align) {
    if (utf8.empty()) return;
    const int pixels = std::max(1, static_cast<int>(std::lround(size * _scale)));
    TTF_Font* font = _impl->Font(pixels);
    if (!font) return;
    std::string key = std::to_string(pixels) + "|" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                      std::to_string(color.b) + "|" + utf8;
    auto found = _impl->texts.find(key);
    if (found == _impl->texts.end()) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255});
        if (!surface) return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_impl->renderer, surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture) return;
        found = _impl->texts.emplace(std::move(key), Impl::CachedText{texture, w, h, 0}).first;
    }
    auto& cached = found->second;
    cached.lastUsed = _impl->frame;
    SDL_SetTextureAlphaMod(cached.texture, color.a);
    float px = _offsetX + x * _scale;
    if (align == TextAlign::Center) px -= cached.w / 2.0f;
    if (align == TextAlign::Right) px -= cached.w;
    SDL_FRect target{px, _offsetY + y * _scale, static_cast<float>(cached.w), static_cast<float>(cached.h)};
    SDL_RenderCopyF(_impl->renderer, cached.texture, nullptr, &target);
}

void SdlRenderer::EndFrame() {
    SDL_RenderPresent(_impl->renderer);
    _impl->EvictUnusedTexts();
}

std::string SdlRenderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return std::string("cannot make a picture: ") + SDL_GetError();
    std::string error;
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0)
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
                if (!event.key.repeat) input.PressKey(TranslateKey(event.key.keysym.sym));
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
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleasePointer(input.Pointer().x, input.Pointer().y);
                break;
            default:
                break;
        }
    }
    return open;
}

}  // namespace Engine
