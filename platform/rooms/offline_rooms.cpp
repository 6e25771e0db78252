/*
 * Plays the room service for a single device. Calls change the room, the properties and the local
 * player at once, while the matching callbacks are queued by Notify and run later, so a callback
 * may see state that a later call has already changed. Outside a room, property reads find nothing
 * and property writes are ignored. Send skips the queue and runs the handler before it returns.
 */
#include "platform/rooms/offline_rooms.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_callbacks.h"

namespace Rooms {

OfflineRooms::OfflineRooms(Engine::World& world) : _world(world) {
    _local.ActorNumber = LOCAL_ACTOR;
    _local.IsLocal = true;
    _local.IsMasterClient = true;
}

OfflineRooms::~OfflineRooms() {
    *_alive = false;
}

// Queues a call that does nothing if this service is gone by then: the weak reference expires
// together with `_alive`, so `this` is not used afterwards.
template <class Call>
void OfflineRooms::Post(Call call) {
    std::weak_ptr<bool> alive = _alive;
    _world.Queue().Post([this, alive, call] {
        if (alive.lock())
            call();
    });
}

// The targets are read when the queued call runs, so one added after the event was raised still
// hears of it. The check against the live list skips a target that an earlier callback of the same
// round removed.
void OfflineRooms::Notify(std::function<void(RoomCallbacks&)> call) {
    Post([this, call] {
        auto targets = _targets;  // a callback may add or remove targets
        for (RoomCallbacks* target : targets)
            if (IsTarget(target))
                call(*target);
    });
}

bool OfflineRooms::IsTarget(RoomCallbacks* target) const {
    return std::find(_targets.begin(), _targets.end(), target) != _targets.end();
}

void OfflineRooms::Connect(const ConnectSettings&) {
    _connected = true;
    Notify([](RoomCallbacks& target) { target.OnConnectedToMaster(); });
    // Tested now and not when the callback runs. The service starts inside its room, so a first
    // Connect reports no lobby.
    if (!_inRoom)
        Notify([](RoomCallbacks& target) { target.OnJoinedLobby(); });
}

void OfflineRooms::Disconnect() {
    if (!_connected)
        return;
    // Leaving the room this way hides its properties from reads and sends OnDisconnected without
    // OnLeftRoom.
    _connected = false;
    _inRoom = false;
    Notify([](RoomCallbacks& target) { target.OnDisconnected("DisconnectByClientLogic"); });
}

void OfflineRooms::SetLocalPlayerProperties(const RoomHashtable& properties) {
    for (const auto& [key, value] : properties)
        _local.CustomProperties[key] = value;
}

void OfflineRooms::JoinRandomRoom(const RoomHashtable&, int) {
    Notify([](RoomCallbacks& target) { target.OnJoinRandomFailed(32760, "No match found"); });
}

void OfflineRooms::JoinRoom(const std::string&) {
    Notify([](RoomCallbacks& target) { target.OnJoinRoomFailed(32758, "Game does not exist"); });
}

void OfflineRooms::CreateRoom(const std::string& name, const RoomOptions& options) {
    // Must come before the properties are written, since SetRoomProperty ignores writes outside a
    // room.
    _inRoom = true;
    _roomName = name.empty() ? "Offline" : name;
    _roomProperties.Clear();
    for (const auto& [key, value] : options.CustomRoomProperties)
        SetRoomProperty(Name(key), value);
    Notify([](RoomCallbacks& target) { target.OnCreatedRoom(); });
    Notify([](RoomCallbacks& target) { target.OnJoinedRoom(); });
}

void OfflineRooms::LeaveRoom() {
    if (!_inRoom)
        return;
    _inRoom = false;
    _roomProperties.Clear();
    Notify([](RoomCallbacks& target) { target.OnLeftRoom(); });
}

std::vector<RoomPlayer> OfflineRooms::Players() const {
    if (!_inRoom)
        return {};
    return {_local};
}

std::optional<RoomPlayer> OfflineRooms::Player(int actorNumber) const {
    if (_inRoom && actorNumber == LOCAL_ACTOR)
        return _local;
    return std::nullopt;
}

// Returns a copy, which stays valid when the property changes later.
std::optional<RoomValue> OfflineRooms::GetRoomProperty(std::string_view key) const {
    if (const RoomValue* value = FindRoomProperty(Name(key)))
        return *value;
    return std::nullopt;
}

void OfflineRooms::SetRoomProperties(const RoomHashtable& properties) {
    for (const auto& [key, value] : properties)
        SetRoomProperty(Name(key), value);
}

// The pointer leads into the stored list, so it should not be kept across a write or a change of
// room.
const RoomValue* OfflineRooms::FindRoomProperty(Name key) const {
    return _inRoom ? _roomProperties.Find(key) : nullptr;
}

void OfflineRooms::SetRoomProperty(Name key, RoomValue value) {
    if (!_inRoom)
        return;
    _roomProperties.Set(key, std::move(value));
}

Engine::GameObject* OfflineRooms::Instantiate(const std::string& templateName) {
    Engine::GameObject* object = _world.Instantiate(templateName);
    if (!object)
        return nullptr;
    auto* network = object->GetComponent<NetworkObject>();
    if (!network)
        network = object->AddComponent<NetworkObject>();
    // The first object gets view id 1 * 1000 + 1 = 1001, the next 1002.
    network->Assign(LOCAL_ACTOR * 1000 + _nextViewId++, LOCAL_ACTOR, true);
    return object;
}

void OfflineRooms::Destroy(Engine::GameObject* object) {
    _world.Destroy(object);
}

// Owner 0 marks a scene object; it counts as ours because the local client is the master.
void OfflineRooms::RegisterSceneObject(NetworkObject& object, int viewId) {
    object.Assign(viewId, 0, true);
}

void OfflineRooms::UnregisterSceneObject(NetworkObject&) {}

void OfflineRooms::Send(NetworkObject& target, Name name, RoomArgsView args, Delivery) {
    // The only client is the sender: it runs the message at once. Nobody can join later, so a
    // kept message needs no keeping.
    if (!target.IsAlive())
        return;
    target.Receive(name, args, MessageInfo{LOCAL_ACTOR});
}

// Null and repeated targets are ignored, so each event reaches a target once.
void OfflineRooms::AddCallbackTarget(RoomCallbacks* target) {
    if (target && !IsTarget(target))
        _targets.push_back(target);
}

void OfflineRooms::RemoveCallbackTarget(RoomCallbacks* target) {
    _targets.erase(std::remove(_targets.begin(), _targets.end(), target), _targets.end());
}

}  // namespace Rooms
