#include "apps/tavrin/title_screen.h"

#include "platform/engine/renderer.h"

void TitleScreen::OnRender(Engine::Renderer& renderer) {
    using Engine::Color;
    using Engine::Rect;
    const float w = Engine::Renderer::LOGICAL_WIDTH, h = Engine::Renderer::LOGICAL_HEIGHT;
    // A soft vertical gradient of felt green, drawn in bands.
    for (int band = 0; band < 36; ++band) {
        const auto shade = static_cast<std::uint8_t>(18 + band);
        renderer.FillRect(
            Rect{0, h * band / 36, w, h / 36 + 1},
            Color{static_cast<std::uint8_t>(shade / 3), static_cast<std::uint8_t>(70 + band), shade, 255});
    }
    renderer.FillRect(Rect{w / 2 - 260, 318, 520, 3}, Color{212, 175, 55, 255});
    renderer.DrawText("TAVRIN", w / 2, 200, 110, Color{245, 230, 190, 255}, Engine::TextAlign::Center);
    renderer.DrawText("twenty-one, with friends", w / 2, 340, 30, Color{220, 220, 210, 255},
                      Engine::TextAlign::Center);
    renderer.DrawText("Press Escape to quit", w / 2, 640, 20, Color{200, 210, 200, 200},
                      Engine::TextAlign::Center);
}
