#include "table_view/single_player/main_menu_panel.h"

#include "sessions/game_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace Tavrin::SinglePlayer {

namespace {

void Confirm(const char* message, void (*onYes)()) {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // A question already up is answered first; a second press asks nothing new.
    if (!popUp || popUp->Showing())
        return;
    popUp->ShowAsConfirm(
        "Are you Sure?", message,
        [onYes](bool yes) {
            if (yes)
                onYes();
        },
        true);
}

}  // namespace

void MainMenuPanel::OnClickMenu() {
    Confirm("You want to Leave the Game?", [] { GameManager::LoadTheMainMenu(); });
}

void MainMenuPanel::OnClickRestart() {
    Confirm("You want to restart the game?", [] { GameManager::LoadTheGame(GameManager::LoadGameData()); });
}

}  // namespace Tavrin::SinglePlayer
