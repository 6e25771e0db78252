#pragma once
// The menu scene "MainMenu" until the real menus exist: the title screen, a Play button and the
// sound switch, over the shared interface.

#include "platform/engine/fwd.h"

void BuildMainMenuScene(Engine::World& world);
