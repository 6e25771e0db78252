#pragma once
// The client's SDL2 window and the SDL renderer that paints it: opens both (falling back to the
// software renderer when no accelerated one starts), places the logical canvas in the window
// (letterboxed, scaled to the window's real pixels), moves the window's events into a world's
// Input and reads the finished frame back for screenshots. Owned by SdlRenderer; it starts the
// SDL video system and shuts SDL down when destroyed, so it must outlive every texture.

#include <memory>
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

    // Pointer positions arrive in logical coordinates. Returns false when the window was asked
    // to close.
    bool PollEvents(Input& input);

    // The last frame drawn, as a PNG; an empty text on success, else the reason.
    std::string SaveScreenshot(const std::string& path);

  private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Viewport _viewport;
};

}  // namespace Engine
