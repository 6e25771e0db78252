/*
 * Loads the main menu for the panel's own world when exit is clicked.
 */
#include "table_view/multi_player/game_over_panel.h"

#include "sessions/game_manager.h"

namespace Tavrin::MultiPlayer {

void GameOverPanel::OnClickExit() {
    GameManager::LoadTheMainMenu(GetWorld());
}

}  // namespace Tavrin::MultiPlayer
