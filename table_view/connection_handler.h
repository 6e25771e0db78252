#pragma once
#include <set>
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/rooms/network_singleton_in_scene.h"
#include "sessions/connection_state.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

class ShowHidable;

namespace Tavrin {

class Player;

// The online table's side of the HUD that follows the connection: the connecting panel while
// the table connects, the seat invite buttons once the local seat is taken, the "Network Error"
// pop-up (or, for a table that is full or gone, "Table Unavailable") and the way back to the menu
// when the connection is lost or the table cannot be reached, the "Reconnecting…" line while this
// client's link comes back, and which seats belong to players whose link has dropped. A scene
// singleton of the table scene, made by the HUD's builder.
class ConnectionHandler : public Rooms::NetworkSingletonInScene<ConnectionHandler> {
  public:
    static constexpr const char* RECONNECTING = "Reconnecting\u2026";
    static constexpr const char* TABLE_UNAVAILABLE = "Table Unavailable";
    static constexpr const char* TABLE_UNAVAILABLE_MESSAGE = "This table is full or has closed.";

    void SetParts(ShowHidable* connectingPanel, Engine::Text* reconnectingTxt);
    void OnConnectionStateChanged(ConnectionState state);
    // True while the seat's player is dropped (held by the relay for its return).
    bool Dropped(const Player& seat) const;
    bool Reconnecting() const { return _reconnecting; }

    void OnPlayerDropped(const Rooms::RoomPlayer& player) override;
    void OnPlayerResumed(const Rooms::RoomPlayer& player) override;
    void OnPlayerLeftRoom(const Rooms::RoomPlayer& player) override;
    void OnLinkStateChanged(Rooms::LinkState state) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowReconnecting(bool show);

    Engine::Handle<ShowHidable> _connectingPanel;
    Engine::Text* _reconnectingTxt = nullptr;
    Engine::Subscription _changed;
    std::set<int> _dropped;
    bool _reconnecting = false;
    bool _poppedUp = false;
};

}  // namespace Tavrin
