#pragma once
// The client's SDL2 renderer: draws the 1280x720 logical canvas scaled to the window
// (letterboxed, text rasterised at the window's real size so it stays crisp), feeds the
// window's events to a world's Input, and writes screenshots. Works under the offscreen and
// dummy video drivers with no display. Owned by the client's main (or a test); it owns the
// window, the texture and text caches and the mesh drawing it composes.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/renderer.h"
#include "platform/engine/sdl_geometry.h"
#include "platform/engine/sdl_text_cache.h"
#include "platform/engine/sdl_texture_cache.h"
#include "platform/engine/sdl_window.h"

struct SDL_Rect;

namespace Engine {

class Input;

class SdlRenderer : public Renderer {
  public:
    struct Options {
        std::string title = "Tavrin";
        int width = LOGICAL_WIDTH;
        int height = LOGICAL_HEIGHT;
        bool vsync = true;
    };

    // Null, with the reason in error, when no window can be opened.
    static std::unique_ptr<SdlRenderer> Open(const Options& options, std::string& error);
    ~SdlRenderer() override;

    bool Headless() const override { return false; }
    void BeginFrame(Color clear) override;
    float PixelScale() const override { return Scale(); }
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness) override;
    void DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount, bool clockwise,
                  float startDegrees) override;
    void DrawImage(const Texture* texture, const Rect& rect, const DrawStyle& style) override;
    void DrawText(const std::string& utf8, float x, float y, float size, Color color, TextAlign align,
                  bool bold) override;
    Vec2 MeasureText(const std::string& utf8, float size, bool bold) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;
    void EndFrame() override;
    std::string SaveScreenshot(const std::string& path) override;

    // Moves the window's events into input (pointer positions in logical coordinates).
    // Returns false when the window was asked to close.
    bool PollEvents(Input& input);

    // The scale of the logical canvas in the window, in window pixels.
    float Scale() const { return _window->View().scale; }

  private:
    explicit SdlRenderer(std::unique_ptr<SdlWindow> window);
    void ApplyClip();

    // Declared first so that it goes last: the caches' textures belong to its renderer.
    std::unique_ptr<SdlWindow> _window;
    SdlTextureCache _textures;
    SdlTextCache _texts;
    SdlGeometry _geometry;
    std::vector<SDL_Rect> _clips;  // in window pixels, each inside the one below it
};

}  // namespace Engine
