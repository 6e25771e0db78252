#pragma once
#include "ui/show_hidable.h"

namespace Tavrin::MultiPlayer {

// The online table's in-table menu: a leave button that asks for confirmation first, and a chat
// button that opens the table's chat panel. Shown by the HUD from the start; lives with the table
// scene.
class MainMenuPanel : public ShowHidable {
  public:
    void OnClickMenu();
    // Opens the HUD's chat panel.
    void OnClickChat();
};

}  // namespace Tavrin::MultiPlayer
