#pragma once
// The table's own pictures on the title screen: a Black Jack fanned on the left and chip stacks
// on the right, painted with the table's art at the window's scale.

#include "platform/engine/fwd.h"

void AddTitleArt(Engine::GameObject& parent);
