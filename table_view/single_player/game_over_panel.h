#pragma once
#include "ui/show_hidable.h"

namespace Tavrin::SinglePlayer {

// Shown by the HUD when the single-player table is over for the player; its one button leads
// back to the main menu. Lives with the table scene.
class GameOverPanel : public ShowHidable {
  public:
    void OnClickExit();
};

}  // namespace Tavrin::SinglePlayer
