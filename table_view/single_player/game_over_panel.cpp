/*
 * Hands the exit click straight to GameManager, keeping no state here.
 */
#include "table_view/single_player/game_over_panel.h"

#include "sessions/game_manager.h"

namespace Tavrin::SinglePlayer {

void GameOverPanel::OnClickExit() {
    GameManager::LoadTheMainMenu();
}

}  // namespace Tavrin::SinglePlayer
