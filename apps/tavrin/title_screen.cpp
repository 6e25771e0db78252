#include "apps/tavrin/title_screen.h"

#include "platform/engine/renderer.h"
#include "platform/localisation/text_source.h"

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
    // The title itself is painted art on the menu (its display face); under it a gold rule and
    // the line that says what the game is.
    renderer.FillRect(Rect{w / 2 - 250, 318, 500, 2}, Color{212, 175, 55, 255});
    renderer.DrawText(Localisation::Localised(GetWorld(), "twenty-one, with friends"), w / 2, 330, 28,
                      Color{230, 224, 204, 255}, Engine::TextAlign::Center);
}
