#pragma once
// The client's SDL2 window and the SDL renderer that paints it: opens both (SDL's software
// renderer when no accelerated one starts or when its OpenGL runs on the processor), places the logical
// canvas in the window (letterboxed, scaled to the window's real pixels), moves the window's events into a
// world's Input and reads the finished frame back for screenshots. Owned by SdlRenderer; it starts the SDL
// video system and shuts SDL down when destroyed, so it must outlive every texture.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class Input;

class SdlWindow {
  public:
    // Where the logical canvas lies in the window, in renderer pixels.
    struct Viewport {
        float scale = 1, offsetX = 0, offsetY = 0;
    };

    // Null, with the reason in error, when no window or renderer can be made.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, bool vsync,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* Painter() const { return _renderer; }
    const Viewport& View() const { return _viewport; }

    // Follows the window's current size; called at the start of every frame.
    void UpdateViewport();
    void Present();
    // Blocks until the frames presented so far are painted (reads one pixel back).
    void WaitForPresent();

    // Whether the window lost its picture or changed since the last call (shown, exposed,
    // resized, renderer targets reset): the next frame must be painted even if unchanged.
    bool TakeDamage();
    // Sleeps until an event arrives, Wake is called or the time is up. Drivers that cannot wait
    // for events (dummy, offscreen) have no outside events to wait for; they sleep on the wake.
    void WaitForEvent(double seconds);
    // Ends a WaitForEvent early; safe from any thread.
    void Wake();

    // Pointer positions arrive in logical coordinates. Returns false when the window was asked
    // to close.
    bool PollEvents(Input& input);
    // Whether the last PollEvents met any event of the player or the window.
    bool HadEvents() const { return _hadEvents; }

    // The last frame drawn, as a PNG; an empty text on success, else the reason.
    std::string SaveScreenshot(const std::string& path);

  private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Viewport _viewport;
    bool _damaged = true;
    bool _hadEvents = false;
    bool _waitsForEvents = false;  // the video driver can sleep until an event
    std::mutex _wakeMutex;
    std::condition_variable _wakeSignal;
    bool _woken = false;
};

}  // namespace Engine
