#pragma once
// Builds the friends panel with its conversation panel in the menu, and puts friends on the home
// screen: the player's code on the player card and the panel in the menu's "Friends" slot. The
// menu scene owns what these build.

#include "platform/engine/fwd.h"

class FriendsPanel;
namespace Menu {
class UIManager;
}

FriendsPanel* BuildFriendsPanel(Engine::GameObject& parent);
void AddFriendsToHomeScreen(Menu::UIManager& manager);
