#pragma once
#include "ui/show_hidable.h"

namespace Tavrin::MultiPlayer {

// Shown by the HUD when the player's own seat at an online table is out of chips; its one button
// leaves the room for the main menu. Lives with the table scene.
class GameOverPanel : public ShowHidable {
  public:
    void OnClickExit();
};

}  // namespace Tavrin::MultiPlayer
