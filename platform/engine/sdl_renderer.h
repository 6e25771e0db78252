#pragma once
// The client's window and its SDL2 renderer: draws the 1280x720 logical canvas scaled to the
// window (letterboxed, text rasterised at the window's real size so it stays crisp), feeds the
// window's events to a world's Input, and writes screenshots. Works under the offscreen and
// dummy video drivers with no display.

#include <memory>
#include <string>

#include "platform/engine/renderer.h"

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
    float PixelScale() const override { return _scale; }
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

    // The scale and offset of the logical canvas in the window, in window pixels.
    float Scale() const { return _scale; }

    struct Impl;

  private:
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    void UpdateViewport();

    std::unique_ptr<Impl> _impl;
    void ApplyClip();

    float _scale = 1, _offsetX = 0, _offsetY = 0;
};

}  // namespace Engine
