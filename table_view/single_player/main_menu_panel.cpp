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
    // Both answers look ready to press: the dimmed colour of the usual question reads as a
    // button that does not work.
    using Button = PopUpPanel::ViewModel::Button;
    PopUpPanel::ViewModel model;
    model.Title = "Are you Sure?";
    model.Message = message;
    model.Buttons.push_back(Button{"No", nullptr, Button::NORMAL_COLOR});
    model.Buttons.push_back(Button{"Yes", onYes, Button::POSITIVE_COLOR});
    popUp->SetMViewModel(std::move(model));
    popUp->Show(true, nullptr);
}

}  // namespace

void MainMenuPanel::OnClickMenu() {
    Confirm("You want to Leave the Game?", [] { GameManager::LoadTheMainMenu(); });
}

void MainMenuPanel::OnClickRestart() {
    Confirm("You want to restart the game?", [] { GameManager::LoadTheGame(GameManager::LoadGameData()); });
}

}  // namespace Tavrin::SinglePlayer
