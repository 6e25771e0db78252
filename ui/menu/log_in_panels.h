#pragma once
// Builds the menu's log-in state and panels over the menu object: the home screen's log-in
// button and profile block, the log-in choice, the guest, e-mail and registration forms, and
// the social network's sign-in; and the scene's Menu::UIManager that holds them.

#include "platform/engine/fwd.h"

namespace Menu {

class UIManager;

UIManager* BuildLogInPanels(Engine::GameObject& menu);

}  // namespace Menu
