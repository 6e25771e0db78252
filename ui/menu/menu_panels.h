#pragma once
// Builds the home screen's own panels over the menu object: settings, room selection (one tile
// per online table kind of the configuration) and avatar selection, into the scene's list of
// panels.

#include "platform/engine/fwd.h"
#include "ui/menu/ui_manager.h"

namespace Menu {

void BuildMenuPanels(Engine::GameObject& menu, UIManager::Panels& panels);

}  // namespace Menu
