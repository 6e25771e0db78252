#pragma once
// Builds the menu's log-in panels over the menu object: the log-in choice, the guest, e-mail and
// registration forms, and the social network's sign-in, into the scene's list of panels.

#include "platform/engine/fwd.h"
#include "ui/menu/ui_manager.h"

namespace Menu {

void BuildLogInPanels(Engine::GameObject& menu, UIManager::Panels& panels);

}  // namespace Menu
