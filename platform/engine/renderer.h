#pragma once
// What components draw with. Two implementations: the SDL2 renderer of the client (also under
// the offscreen or dummy video driver) and the headless one, which draws nothing. Coordinates
// are in the 1280x720 logical canvas; the renderer scales them to the window.

#include <cstdint>
#include <string>

namespace Engine {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class TextAlign { Left, Center, Right };

class Renderer {
public:
    static constexpr int LOGICAL_WIDTH = 1280;
    static constexpr int LOGICAL_HEIGHT = 720;

    virtual ~Renderer() = default;
    virtual bool Headless() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Draws one line of text; the rectangle's height decides nothing, size is in logical pixels.
    virtual void DrawText(const std::string& utf8, float x, float y, float size, Color color,
                          TextAlign align = TextAlign::Left) = 0;
    virtual void EndFrame() = 0;

    // Writes the frame last drawn as a PNG; the reason on failure, empty on success.
    virtual std::string SaveScreenshot(const std::string& path) = 0;
};

class HeadlessRenderer : public Renderer {
public:
    bool Headless() const override { return true; }
    void BeginFrame(Color) override {}
    void FillRect(const Rect&, Color) override {}
    void DrawText(const std::string&, float, float, float, Color, TextAlign) override {}
    void EndFrame() override {}
    std::string SaveScreenshot(const std::string&) override { return "there is no picture in headless mode"; }
};

}  // namespace Engine
