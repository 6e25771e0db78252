#pragma once
#include "ui/show_hidable.h"

namespace Tavrin::SinglePlayer {

// The single-player table's in-table menu: a leave button and a restart button, each asking
// for confirmation first. Shown by the HUD from the start; lives with the table scene.
class MainMenuPanel : public ShowHidable {
  public:
    void OnClickMenu();
    void OnClickRestart();
};

}  // namespace Tavrin::SinglePlayer
