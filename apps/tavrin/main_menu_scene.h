#pragma once
// The menu scene "MainMenu": the title screen, a Play button, the sound switch and the log-in
// state with its panels, over the shared interface.

#include "platform/engine/fwd.h"

void BuildMainMenuScene(Engine::World& world);
