#pragma once
// Builds the chip store over a parent object, hidden: a window with four product tiles (a tile
// without a product hides) and a status line. Open it with StorePanel::Show(animate, completed).

#include "platform/engine/fwd.h"

class StorePanel;

namespace Menu {

StorePanel* BuildStorePanel(Engine::GameObject& parent);

}  // namespace Menu
