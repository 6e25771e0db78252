#pragma once
// Builds the home screen over the menu object: the player's card (picture, name, chips, or the
// log-in button while logged out), the two play buttons in front and the row of buttons that
// open the other panels; then every panel of the menu and the scene's Menu::UIManager that
// holds them. The title art and the background are the client's; the scene owns what this
// builds.

#include "platform/engine/fwd.h"

namespace Menu {

class UIManager;

UIManager* BuildHomeScreen(Engine::GameObject& menu);

}  // namespace Menu
