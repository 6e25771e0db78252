#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/fwd.h"
#include "platform/rooms/connect_settings.h"
#include "platform/rooms/delivery.h"
#include "platform/rooms/link_state.h"
#include "platform/rooms/name.h"
#include "platform/rooms/room_options.h"
#include "platform/rooms/room_player.h"
#include "platform/rooms/room_value.h"

namespace Rooms {

class NetworkObject;
class RoomCallbacks;

// The realtime room network service as the game sees it: one per world (World::GetService).
// Two adapters: OfflineRooms (one local client on the device, the single-player table) and the
// network adapter to the game server. Both keep these promises:
//   - every callback and message runs on the main thread;
//   - a client's own property writes are visible to its own reads at once;
//   - a message sent to all runs on the sender at once, before Send returns, and messages of one
//     sender reach every client in sending order;
//   - the sender stamped on a message is the real sending client.
class RoomService {
  public:
    virtual ~RoomService() = default;

    // --- connection and lobby
    virtual void Connect(const ConnectSettings& settings) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool InLobby() const = 0;
    // The link as the HUD shows it; a service without a network link is connected or offline.
    // Changes are announced through RoomCallbacks::OnLinkStateChanged.
    virtual LinkState GetLinkState() const {
        return IsConnected() ? LinkState::Connected : LinkState::Offline;
    }

    // --- the local client
    virtual int LocalActorNumber() const = 0;
    virtual void SetLocalPlayerName(const std::string& name) = 0;
    virtual const std::string& LocalPlayerName() const = 0;
    // Merged into the local client's custom player properties and sent to the room.
    virtual void SetLocalPlayerProperties(const RoomHashtable& properties) = 0;

    // --- rooms
    virtual bool InRoom() const = 0;
    virtual const std::string& RoomName() const = 0;
    // An open, visible room whose listed properties hold these values and with a free place.
    virtual void JoinRandomRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers) = 0;
    // The same, or when no room matches, a new room made with `options` in the same step, so that
    // two clients looking at once meet in one room instead of each making its own. The outcome is
    // that of a join (or of a creation, with OnCreatedRoom first). A service without the combined
    // step joins at random, and the caller creates on OnJoinRandomFailed.
    virtual void JoinRandomOrCreateRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers,
                                        const RoomOptions& options) {
        (void)options;
        JoinRandomRoom(expectedProperties, expectedMaxPlayers);
    }
    virtual void JoinRoom(const std::string& name) = 0;
    // An empty name lets the service make one up.
    virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void LeaveRoom() = 0;

    virtual bool IsMasterClient() const = 0;
    virtual int MasterActorNumber() const = 0;
    virtual int PlayerCount() const = 0;
    virtual std::vector<RoomPlayer> Players() const = 0;
    virtual std::optional<RoomPlayer> Player(int actorNumber) const = 0;

    // --- custom room properties (any member may write; last writer wins)
    virtual std::optional<RoomValue> GetRoomProperty(std::string_view key) const = 0;
    virtual void SetRoomProperties(const RoomHashtable& properties) = 0;
    // The same for one key, without copies: the value held now (none when absent or not in a
    // room; valid until the next property change), and an update of that key alone.
    virtual const RoomValue* FindRoomProperty(Name key) const = 0;
    virtual void SetRoomProperty(Name key, RoomValue value) = 0;

    // --- networked objects
    // Makes an object from a template, owned by this client, on every client of the room.
    virtual Engine::GameObject* Instantiate(const std::string& templateName) = 0;
    // Removes an object made with Instantiate from every client (owner or master client only).
    virtual void Destroy(Engine::GameObject* object) = 0;
    // Gives an object placed in the scene the same fixed identity on every client.
    virtual void RegisterSceneObject(NetworkObject& object, int viewId) = 0;
    virtual void UnregisterSceneObject(NetworkObject& object) = 0;

    // --- named messages
    virtual void Send(NetworkObject& target, Name name, RoomArgsView args, Delivery delivery) = 0;

    // --- callbacks
    virtual void AddCallbackTarget(RoomCallbacks* target) = 0;
    virtual void RemoveCallbackTarget(RoomCallbacks* target) = 0;
};

}  // namespace Rooms
