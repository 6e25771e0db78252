#pragma once
// The menu scene "MainMenu": the title screen, a Play button, the sound switch and the log-in
// state with its panels, over the shared interface.

#include <functional>

#include "platform/engine/fwd.h"

namespace Menu {
class UIManager;
}

// Panels that the client adds to every menu scene of its world (the rewards and the chip store),
// kept in the world's local state; a world without it builds the home screen alone.
struct MainMenuExtras {
    std::function<void(Engine::GameObject& menu, Menu::UIManager& manager)> add;
};

void BuildMainMenuScene(Engine::World& world);
