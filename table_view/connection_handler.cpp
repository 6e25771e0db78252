/*
 * Turns connection events into what the table shows. State changes of the level manager arrive
 * through a subscription held between OnEnable and OnDisable and drive the connecting panel, the
 * seat invitations and the closing pop-up. Room callbacks keep a set of dropped actor numbers,
 * which Dropped answers from, and link changes switch the reconnecting line.
 */
#include "table_view/connection_handler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "table/player.h"
#include "table_view/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace Tavrin {

// The line starts hidden; only a link state of Reconnecting brings it up.
void ConnectionHandler::SetParts(ShowHidable* connectingPanel, Engine::Text* reconnectingTxt) {
    _connectingPanel = Engine::HandleOf(connectingPanel);
    _reconnectingTxt = reconnectingTxt;
    if (_reconnectingTxt)
        _reconnectingTxt->GetGameObject().SetActive(false);
}

void ConnectionHandler::OnEnable() {
    Rooms::NetworkSingletonInScene<ConnectionHandler>::OnEnable();
    _changed = MultiPlayer::LevelManager::ConnectionStateChanged(GetWorld())
                   .Subscribe([this](ConnectionState state) { OnConnectionStateChanged(state); });
}

void ConnectionHandler::OnDisable() {
    _changed = {};
    // The connecting panel is the shared busy indicator, which outlives the table scene.
    if (ShowHidable* panel = _connectingPanel.Get(); panel && panel->Showing())
        panel->Hide(false, nullptr);
    Rooms::NetworkSingletonInScene<ConnectionHandler>::OnDisable();
}

// Connecting only raises the panel and returns. Any other state lowers it first, so it never stays
// up behind the invitations or the pop-up.
void ConnectionHandler::OnConnectionStateChanged(ConnectionState state) {
    ShowHidable* panel = _connectingPanel.Get();
    if (state == ConnectionState::Connecting) {
        if (panel && !panel->Showing())
            panel->Show(true, nullptr);
        return;
    }
    if (panel && panel->Showing())
        panel->Hide(true, nullptr);
    if (state == ConnectionState::Connected)
        if (UIManager* hud = UIManager::Instance(GetWorld()))
            hud->ShowInvitationSeatPanel();
    // The flag is not reset, so repeated DisConnected reports raise one pop-up in this component's
    // life.
    if (state != ConnectionState::DisConnected || _poppedUp)
        return;
    _poppedUp = true;
    ShowReconnecting(false);
    // The button's callback captures the world and not this component, so it does not depend on
    // the handler still existing when Ok is pressed.
    Engine::World* world = &GetWorld();
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // With no pop-up to wait for a press on, the menu is loaded at once.
    if (!popUp) {
        GameManager::LoadTheMainMenu(*world);
        return;
    }
    // An invited table that has closed or filled up meanwhile is no network fault.
    auto* level = dynamic_cast<MultiPlayer::LevelManager*>(LevelManager::Instance(*world));
    const bool unavailable = level && level->TableUnavailable();
    PopUpPanel::ViewModel model;
    model.Title = unavailable ? TABLE_UNAVAILABLE : "Network Error";
    model.Message = unavailable ? TABLE_UNAVAILABLE_MESSAGE : "Connection Disconnected!";
    model.Buttons.push_back({"Ok", [world] { GameManager::LoadTheMainMenu(*world); },
                             PopUpPanel::ViewModel::Button::POSITIVE_COLOR});
    popUp->SetMViewModel(std::move(model));
    if (!popUp->Showing())
        popUp->Show(true, nullptr);
}

bool ConnectionHandler::Dropped(const Player& seat) const {
    // A computer seat (negative id) has no link of its own: its owner dropping does not drop it.
    return seat.Id() > 0 && _dropped.contains(seat.OwnerActorNumber());
}

void ConnectionHandler::OnPlayerDropped(const Rooms::RoomPlayer& player) {
    _dropped.insert(player.ActorNumber);
}

void ConnectionHandler::OnPlayerResumed(const Rooms::RoomPlayer& player) {
    _dropped.erase(player.ActorNumber);
}

// A player who leaves for good will not resume, so the entry is removed here too; erasing an
// absent number does nothing.
void ConnectionHandler::OnPlayerLeftRoom(const Rooms::RoomPlayer& player) {
    _dropped.erase(player.ActorNumber);
}

void ConnectionHandler::OnLinkStateChanged(Rooms::LinkState state) {
    ShowReconnecting(state == Rooms::LinkState::Reconnecting);
}

void ConnectionHandler::ShowReconnecting(bool show) {
    // The flag is set before the null check, so Reconnecting() is right even without a text.
    _reconnecting = show;
    if (!_reconnectingTxt)
        return;
    _reconnectingTxt->text = RECONNECTING;
    _reconnectingTxt->GetGameObject().SetActive(show);
}

}  // namespace Tavrin
