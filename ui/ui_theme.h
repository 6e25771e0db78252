#pragma once
// The game's colours and sizes for menus and pop-ups: deep green lacquer panels with a gold rim,
// gold buttons with dark lettering, cream text.

#include "platform/engine/ui/rgba.h"

struct UiTheme {
    static constexpr Engine::Rgba DIM{0, 0, 0, 0.58f};
    static constexpr Engine::Rgba PANEL_TOP{0.125f, 0.235f, 0.196f, 0.98f};
    static constexpr Engine::Rgba PANEL_BOTTOM{0.066f, 0.133f, 0.109f, 0.98f};
    static constexpr Engine::Rgba RIM{0.831f, 0.686f, 0.216f, 1};
    static constexpr Engine::Rgba SHADOW{0, 0, 0, 0.6f};
    static constexpr Engine::Rgba TITLE{0.957f, 0.820f, 0.478f, 1};
    static constexpr Engine::Rgba BODY{0.925f, 0.902f, 0.839f, 1};
    static constexpr Engine::Rgba BUTTON_TOP{0.992f, 0.847f, 0.431f, 1};
    static constexpr Engine::Rgba BUTTON_BOTTOM{0.835f, 0.576f, 0.157f, 1};
    static constexpr Engine::Rgba BUTTON_TEXT{0.196f, 0.118f, 0.031f, 1};
    static constexpr Engine::Rgba FIELD{0.035f, 0.075f, 0.062f, 0.9f};
    static constexpr Engine::Rgba TRACK{1, 1, 1, 0.16f};

    static constexpr float PANEL_RADIUS = 20;
    static constexpr float BUTTON_RADIUS = 16;
};
