/*
 * Handles the two in-table menu buttons. Leaving goes through the shared confirm pop-up and loads
 * the main menu only on yes, while chat opens the HUD's panel if it is not already showing.
 */
#include "table_view/multi_player/main_menu_panel.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "table_view/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace Tavrin::MultiPlayer {

void MainMenuPanel::OnClickMenu() {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // A question already up is answered first; a second press asks nothing new.
    if (!popUp || popUp->Showing())
        return;
    // The answer comes later, so the callback holds the world and does not rely on this panel.
    Engine::World* world = &GetWorld();
    popUp->ShowAsConfirm(
        "Are you Sure?", "You want to Leave the Game?",
        [world](bool yes) {
            if (yes)
                GameManager::LoadTheMainMenu(*world);
        },
        true);
}

void MainMenuPanel::OnClickChat() {
    UIManager* hud = UIManager::Instance(GetWorld());
    ShowHidable* chat = hud ? hud->ChatPanel() : nullptr;
    if (!chat)
        GetWorld().GetLog().Write("No chat panel at this table");
    else if (!chat->Showing())
        chat->Show(true, nullptr);
}

}  // namespace Tavrin::MultiPlayer
