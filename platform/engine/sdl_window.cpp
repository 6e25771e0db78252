/*
 * Opens the window with a renderer that suits the video driver, translates SDL's events into Input
 * calls, and handles waiting, presenting and screenshots. Open picks the renderer and the way of
 * waiting; WaitForEvent and Wake then both follow that choice, using either SDL's event queue or a
 * condition variable. UpdateViewport computes the scale and offsets with which PollEvents maps the
 * mouse, so it has to run again after a resize before positions are right. Window events and lost
 * render targets raise a damage flag that TakeDamage hands over once.
 */
#include "platform/engine/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/engine/input.h"
#include "platform/engine/renderer.h"

namespace Engine {

namespace {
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
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Control;
        default:
            // Printable keys keep their ASCII code, so the A key arrives as 97. Keys without one,
            // such as F1, have codes far above 127 and become -1.
            if (code >= 0 && code < 128)
                return static_cast<Key>(code);
            return static_cast<Key>(-1);
    }
}
// Whether an accelerated renderer's OpenGL is a rasteriser that runs on the processor.
bool RastersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared so that "opengles2" matches as well as "opengl".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so nothing here links to OpenGL. The answer describes the current
    // context, which is why Open asks right after creating the renderer.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!name)
        return false;
    const std::string text(reinterpret_cast<const char*>(name));
    // Searched for inside the name, because drivers add details such as versions around it.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (text.find(software) != std::string::npos)
            return true;
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, bool vsync,
                                           std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys this object, and its destructor releases whatever had
    // been created by then.
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow());
    window->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    window->_renderer = SDL_CreateRenderer(window->_window, -1, flags);
    // SDL returns null when no driver is running, and a std::string must not be built from null.
    const std::string videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (window->_renderer && videoDriver == "offscreen" && RastersInSoftware(window->_renderer)) {
        // Off screen, OpenGL drawn by the processor (llvmpipe) copies and presents the whole
        // window for every change; SDL's own software renderer paints only the changed part and
        // is several times cheaper, and its window surface is the driver's own. A window that
        // someone looks at keeps OpenGL even without a graphics card: the software renderer
        // draws the rounded plates' edges less evenly.
        SDL_DestroyRenderer(window->_renderer);
        // Null makes the fallback below create the software renderer, and keeps the destructor
        // from destroying the old one twice if that fails.
        window->_renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Also reached when no accelerated renderer could be created in the first place.
    if (!window->_renderer)
        window->_renderer = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!window->_renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // SDL's default for fills overwrites the target, alpha included; with blending a translucent
    // fill lets what is below show through. Textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(window->_renderer, SDL_BLENDMODE_BLEND);
    // SDL emulates the wait on these drivers by polling every millisecond.
    window->_waitsForEvents = videoDriver != "dummy" && videoDriver != "offscreen" && videoDriver != "evdev";
    IMG_Init(IMG_INIT_PNG);
    window->UpdateViewport();
    return window;
}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it goes first. SDL_Quit stops every SDL subsystem,
    // not just video, so other users of SDL must be done by now.
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    IMG_Quit();
    SDL_Quit();
}

void SdlWindow::UpdateViewport() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // A size of zero would make the scale zero, and PollEvents divides by the scale.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The smaller ratio makes the whole canvas fit: 1920x1200 gives min(1.5, 1.67) = 1.5, so the
    // picture is 1920x1080 with offsetX 0 and bars of offsetY 60 above and below.
    const float scale = std::min(static_cast<float>(w) / Renderer::LOGICAL_WIDTH,
                                 static_cast<float>(h) / Renderer::LOGICAL_HEIGHT);
    _viewport.scale = scale;
    _viewport.offsetX = (w - Renderer::LOGICAL_WIDTH * scale) / 2;
    _viewport.offsetY = (h - Renderer::LOGICAL_HEIGHT * scale) / 2;
}

void SdlWindow::Present() {
    SDL_RenderPresent(_renderer);
}

void SdlWindow::WaitForPresent() {
    // Reading a pixel back makes the driver finish the work queued before it; the value itself is
    // not used.
    const SDL_Rect corner{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(_renderer, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

bool SdlWindow::TakeDamage() {
    // Reads and clears the flag in one step, so each damage is reported to one caller once.
    return std::exchange(_damaged, false);
}

void SdlWindow::WaitForEvent(double seconds) {
    // A negative time becomes 0 and a long one is cut to ten seconds, so 0.25 waits 250 ms and 60
    // waits 10000 ms.
    const int ms = static_cast<int>(std::clamp(seconds, 0.0, 10.0) * 1000);
    if (_waitsForEvents) {
        // Passing null leaves the event in the queue, where PollEvents finds it.
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    std::unique_lock lock(_wakeMutex);
    // On these drivers the wait ends by Wake or by time, not by an SDL event. The flag lets a Wake
    // that came before the wait still count, and covers spurious wakeups.
    _wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _woken; });
    _woken = false;
}

void SdlWindow::Wake() {
    if (_waitsForEvents) {
        // SDL_PushEvent may be called from any thread. The event exists just to end the wait, and
        // PollEvents does not count it as an event of the window.
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        return;
    }
    {
        // Setting the flag under the mutex keeps it from slipping in between the waiter's check
        // and its sleep. The lock is released before notifying so that the waiter does not wake up
        // to a held mutex.
        std::lock_guard lock(_wakeMutex);
        _woken = true;
    }
    _wakeSignal.notify_one();
}

bool SdlWindow::PollEvents(Input& input) {
    bool open = true;
    SDL_Event event;
    auto logical = [this](int x, int y, float& lx, float& ly) {
        // Mouse coordinates come in window points; the canvas is laid out in renderer pixels.
        int ww = 1, wh = 1, rw = 1, rh = 1;
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GetRendererOutputSize(_renderer, &rw, &rh);
        // On a window of 1280 points and 2560 pixels, x = 640 becomes pixel 1280 and, at scale 2,
        // logical 640 again. A point in the letterbox bars comes out outside the canvas, for
        // instance below zero.
        const float px = x * static_cast<float>(rw) / std::max(ww, 1);
        const float py = y * static_cast<float>(rh) / std::max(wh, 1);
        lx = (px - _viewport.offsetX) / _viewport.scale;
        ly = (py - _viewport.offsetY) / _viewport.scale;
    };
    _hadEvents = false;
    while (SDL_PollEvent(&event)) {
        if (event.type != SDL_USEREVENT)
            _hadEvents = true;
        float x = 0, y = 0;
        switch (event.type) {
            case SDL_QUIT:
                // The loop goes on after a quit, so events queued behind it still reach input.
                open = false;
                break;
            case SDL_KEYDOWN:
                // The system's repeats are skipped, so holding a key counts as one press.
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
                // Releases that happen while another window has the focus may not arrive here, so
                // a held key or button could otherwise seem stuck.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input.CancelAll();
                // Set for any window event, even a move: showing a frame once too often is cheaper
                // than missing a lost picture.
                _damaged = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // After a reset, what was drawn into target textures may be gone and has to be
                // painted again.
                _damaged = true;
                break;
            default:
                break;
        }
    }
    return open;
}

std::string SdlWindow::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return std::string("cannot make a picture: ") + SDL_GetError();
    std::string error;
    // Reads the current render target, so the frame must be read before it is presented; SDL does
    // not promise the back buffer's contents afterwards. The picture has the output's size in
    // pixels, bars included.
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0)
        error = std::string("cannot read the frame: ") + SDL_GetError();
    else if (IMG_SavePNG(surface, path.c_str()) != 0)
        error = "cannot write " + path + ": " + IMG_GetError();
    // Reached on success and failure alike. An empty result means that the picture was written.
    SDL_FreeSurface(surface);
    return error;
}

}  // namespace Engine
