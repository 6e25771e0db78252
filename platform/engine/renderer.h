#pragma once
// What components draw with. Two implementations: the SDL2 renderer of the client (also under
// the offscreen or dummy video driver) and the headless one, which draws nothing. Coordinates
// are in the 1280x720 logical canvas; the renderer scales them to the window.

#include <cstdint>
#include <string>

namespace Engine {

class Texture;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const Rect&) const = default;
};

enum class TextAlign { Left, Center, Right };

// How much of a picture is drawn. Origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct DrawStyle {
    Color tint;              // multiplies the picture, alpha included
    float rotation = 0;      // degrees, clockwise, around the pivot
    Vec2 pivot{0.5f, 0.5f};  // as a fraction of the rectangle
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool clockwise = true;
    bool operator==(const DrawStyle&) const = default;
};

class Renderer {
  public:
    static constexpr int LOGICAL_WIDTH = 1280;
    static constexpr int LOGICAL_HEIGHT = 720;

    virtual ~Renderer() = default;
    virtual bool Headless() const = 0;
    // Window pixels per logical pixel.
    virtual float PixelScale() const { return 1; }

    virtual void BeginFrame(Color clear) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // A rectangle with rounded, anti-aliased corners and a vertical gradient; softness (in
    // logical pixels) blurs the edge outwards and inwards, for shadows and glows.
    virtual void FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom,
                                 float softness = 0) = 0;
    // An anti-aliased ring (or an arc of it when fillAmount < 1), starting at the top turned
    // by startDegrees clockwise.
    virtual void DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount = 1,
                          bool clockwise = true, float startDegrees = 0) = 0;
    // A picture, or a solid rectangle of the tint when texture is null.
    virtual void DrawImage(const Texture* texture, const Rect& rect, const DrawStyle& style) = 0;
    // Draws one line of text with its top-left corner (or top-centre, top-right) at x, y.
    virtual void DrawText(const std::string& utf8, float x, float y, float size, Color color,
                          TextAlign align = TextAlign::Left, bool bold = false) = 0;
    // The size of one line of text in logical pixels.
    virtual Vec2 MeasureText(const std::string& utf8, float size, bool bold = false) = 0;
    // Restricts drawing to a rectangle (intersected with the current one) until PopClip.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;
    virtual void EndFrame() = 0;

    // Writes the frame last drawn as a PNG; the reason on failure, empty on success.
    virtual std::string SaveScreenshot(const std::string& path) = 0;
};

// Text sizes without a font: about what DejaVu Sans gives, so layouts agree roughly.
Vec2 EstimateTextSize(const std::string& utf8, float size, bool bold);

class HeadlessRenderer : public Renderer {
  public:
    bool Headless() const override { return true; }
    void BeginFrame(Color) override {}
    void FillRect(const Rect&, Color) override {}
    void FillRoundedRect(const Rect&, float, Color, Color, float) override {}
    void DrawRing(Vec2, float, float, Color, float, bool, float) override {}
    void DrawImage(const Texture*, const Rect&, const DrawStyle&) override {}
    void DrawText(const std::string&, float, float, float, Color, TextAlign, bool) override {}
    Vec2 MeasureText(const std::string& utf8, float size, bool bold) override {
        return EstimateTextSize(utf8, size, bold);
    }
    void PushClip(const Rect&) override {}
    void PopClip() override {}
    void EndFrame() override {}
    std::string SaveScreenshot(const std::string&) override { return "there is no picture in headless mode"; }
};

}  // namespace Engine
