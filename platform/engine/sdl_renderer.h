#pragma once
// The client's SDL2 renderer: draws the 1280x720 logical canvas scaled to the window
// (letterboxed, text rasterised at the window's real size so it stays crisp), feeds the
// window's events to a world's Input, and writes screenshots. Works under the offscreen and
// dummy video drivers with no display. Owned by the client's main (or a test); it owns the
// window, the texture and text caches and the mesh drawing it composes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sdl_geometry.h"
#include "platform/engine/sdl_text_cache.h"
#include "platform/engine/sdl_texture_cache.h"
#include "platform/engine/sdl_window.h"

struct SDL_Rect;
struct SDL_Texture;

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
    bool HadEvents() const { return _window->HadEvents(); }
    // Sleeps until the window has an event, Wake is called or the time is up.
    void WaitForEvent(double seconds);
    // Ends a WaitForEvent early; safe from any thread.
    void Wake();

    // Whether the last EndFrame showed a new picture; an unchanged frame is neither painted nor
    // presented.
    bool FrameChanged() const { return _changed; }
    // The share of the window the last painted frame painted again (1 for all of it).
    float PaintedShare() const { return _paintedShare; }
    // Waits after each present until the frame is on screen, so that a driver that queues
    // frames (llvmpipe under offscreen) cannot fall behind and pile them up in memory.
    void SetPaced(bool paced) { _paced = paced; }

    // The scale of the logical canvas in the window, in window pixels.
    float Scale() const { return _window->View().scale; }

  private:
    explicit SdlRenderer(std::unique_ptr<SdlWindow> window);
    // Paints the recorded frame: only where it differs from the frame on screen when the canvas
    // still holds that one, else all of it.
    void Paint();
    // Paints the frame's calls, or only those that reach into area (with _bounds filled).
    void PaintCalls(const std::optional<Rect>& area);
    void TouchText(const DrawList::Call& call);
    // Where a call may touch pixels, in window pixels.
    Rect Bounds(const DrawList::Call& call);
    // Whether a picture is copied at another size than its upload (see PaintImage).
    bool CopiedScaled(const DrawList::Call& call) const;
    // Where a ring that only drained or filled changed: the wedge between its two ends.
    std::optional<Rect> RingEndMoved(const DrawList::Call& shown, const DrawList::Call& next) const;
    // The picture that frames are painted into and that survives presenting: the window's own
    // surface under the software renderer, a target texture of the window's size otherwise.
    bool PrepareCanvas();
    void ShowCanvas();
    void PaintFill(const Rect& rect, Color color);
    void PaintImage(SDL_Texture* uploaded, const Rect& rect, const DrawStyle& style);
    void PaintText(const std::string& utf8, float x, float y, float size, Color color, TextAlign align,
                   bool bold);
    void PaintPushClip(const Rect& rect);
    void ApplyClip();

    // Declared first so that it goes last: the caches' textures belong to its renderer.
    std::unique_ptr<SdlWindow> _window;
    SdlTextureCache _textures;
    SdlTextCache _texts;
    SdlGeometry _geometry;
    std::vector<SDL_Rect> _clips;  // in window pixels, each inside the one below it
    std::optional<Rect> _area;     // the damaged rectangle being repainted (window pixels), under every clip
    SDL_Texture* _canvas = nullptr;
    int _canvasWidth = 0, _canvasHeight = 0;
    int _softwareCanvas = -1;   // unknown until the first frame
    bool _canvasHolds = false;  // the canvas holds the frame in _shown
    DrawList _frame;            // the frame being drawn
    DrawList _shown;            // the frame the window shows
    // Calls whose shapes were painted straight in the last paint, and where.
    std::vector<std::pair<DrawList::Call, Rect>> _straight;
    std::vector<Rect> _bounds;  // of each call of _frame, while it is painted in part
    SdlWindow::Viewport _shownView;
    bool _inFrame = false;
    bool _painted = false;  // this frame is in the back buffer already (a screenshot read it)
    bool _stale = true;     // the window lost or resized its picture: show the next frame anyway
    bool _changed = true;
    bool _paced = false;
    float _paintedShare = 1;
};

}  // namespace Engine
