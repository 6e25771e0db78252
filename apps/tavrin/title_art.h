#pragma once
// The table's own pictures on the title screen: a Black Jack fanned on the left and chip stacks
// on the right, painted with the table's art at the window's scale; and the table kinds' chips on
// the room selection's tiles and piles of chips on the store's (the menu is built without the
// table's art).

#include "platform/engine/fwd.h"

void AddTitleArt(Engine::GameObject& parent);
void AddRoomTileChips(Engine::GameObject& menu);
void AddStoreTileChips(Engine::GameObject& menu);
