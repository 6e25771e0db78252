/*
 * Speaks the relay's JSON protocol and keeps this client's copy of the room: players, properties,
 * networked objects and link state. Requests leave through Transmit over the link a derived class
 * opens; answers come back through Receive, ReceiveFrame and Handle, which update the copy and
 * then tell the callback targets. The client's own property writes and messages take effect at
 * once, while a join or LeaveRoom changes nothing until the relay's event arrives. Reset and
 * LeaveLocally empty the copy again.
 */
#include "platform/rooms/relay_rooms.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_callbacks.h"
#include "platform/rooms/room_value_json.h"

namespace Rooms {

using nlohmann::json;

using namespace RoomValueJson;

RelayRooms::RelayRooms(Engine::World& world) : _world(world) {
    _local.IsLocal = true;
}

// Work posted to the main queue holds a weak reference to `_alive` and stops when it can no longer
// lock it.
RelayRooms::~RelayRooms() {
    *_alive = false;
}

// Writes the message on one line. Invalid UTF-8, in a player name for instance, is replaced; the
// default handling would throw.
void RelayRooms::Transmit(const json& message) {
    Transmit(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void RelayRooms::Connect(const ConnectSettings& settings) {
    // Stored even when already connected, because SendConnect reads the settings again for each
    // new link.
    _settings = settings;
    if (_connected)
        return;
    SetLinkState(LinkState::Connecting);
    OpenLink();
    // The connect frame goes first. A name or properties set before the connection were only
    // stored, so they follow now.
    SendConnect();
    if (!_local.NickName.empty())
        Transmit(json{{"op", "setName"}, {"name", _local.NickName}});
    if (!_local.CustomProperties.empty())
        Transmit(json{{"op", "setPlayer"}, {"props", ToJson(_local.CustomProperties)}});
}

// A missing authentication value is sent as an empty string, so the frame has the same keys each
// time.
void RelayRooms::SendConnect() {
    auto value = [&](const char* key) {
        auto found = _settings.AuthValues.find(key);
        return found == _settings.AuthValues.end() ? std::string() : found->second;
    };
    Transmit(json{{"op", "connect"},
                  {"version", _settings.GameVersion},
                  {"username", value("username")},
                  {"token", value("token")}});
}

void RelayRooms::Disconnect() {
    if (!_connected)
        return;
    // A deliberate leave, so the relay holds no seat for a return.
    if (_inRoom)
        Transmit(json{{"op", "leave"}});
    CloseLink();
    // The state is reset inside the call, but the targets are told from the main queue, so the
    // caller finishes before their callbacks run.
    Reset();
    std::weak_ptr<bool> alive = _alive;
    _world.Queue().Post([this, alive] {
        if (!alive.lock())
            return;
        Notify([](RoomCallbacks& target) { target.OnLinkStateChanged(LinkState::Offline); });
        Notify([](RoomCallbacks& target) { target.OnDisconnected("DisconnectByClientLogic"); });
    });
}

// Sets the link state directly and without a callback; the callers send OnLinkStateChanged
// themselves.
void RelayRooms::Reset() {
    LeaveLocally();
    _connected = false;
    _inLobby = false;
    _linkState = LinkState::Offline;
}

// The copy is emptied before the targets are told, so a callback that calls Connect is not turned
// away as already connected. Notify runs at once, which is why `cause` can be captured by
// reference.
void RelayRooms::EndLink(const std::string& cause) {
    CloseLink();
    Reset();
    Notify([](RoomCallbacks& target) { target.OnLinkStateChanged(LinkState::Offline); });
    Notify([&](RoomCallbacks& target) { target.OnDisconnected(cause); });
}

// A repeated state is ignored, so targets hear only of changes.
void RelayRooms::SetLinkState(LinkState state) {
    if (_linkState == state)
        return;
    _linkState = state;
    Notify([state](RoomCallbacks& target) { target.OnLinkStateChanged(state); });
}

// The name is kept twice: in `_local`, which outlasts rooms, and in the player list, where an
// entry exists only while in a room. Both change here, so Players() shows the new name without
// waiting for the relay.
void RelayRooms::SetLocalPlayerName(const std::string& name) {
    _local.NickName = name;
    if (RoomPlayer* player = FindPlayer(_actor))
        player->NickName = name;
    if (_connected)
        Transmit(json{{"op", "setName"}, {"name", name}});
}

// Merges into the existing properties: keys not named keep their values, and only the named ones
// are sent.
void RelayRooms::SetLocalPlayerProperties(const RoomHashtable& properties) {
    for (const auto& [key, value] : properties) {
        _local.CustomProperties[key] = value;
        if (RoomPlayer* player = FindPlayer(_actor))
            player->CustomProperties[key] = value;
    }
    if (_connected)
        Transmit(json{{"op", "setPlayer"}, {"props", ToJson(properties)}});
}

// Nothing changes here; the answer arrives later as a "joined" or "joinFailed" event.
void RelayRooms::JoinRandomRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers) {
    Transmit(json{
        {"op", "joinRandom"}, {"expected", ToJson(expectedProperties)}, {"maxPlayers", expectedMaxPlayers}});
}

void RelayRooms::JoinRoom(const std::string& name) {
    Transmit(json{{"op", "join"}, {"room", name}});
}

namespace {

json CreateFrame(const std::string& op, const std::string& name, const RoomOptions& options) {
    return json{{"op", op},
                {"room", name},
                {"maxPlayers", options.MaxPlayers},
                {"props", ToJson(options.CustomRoomProperties)},
                {"lobbyKeys", options.CustomRoomPropertiesForLobby},
                {"visible", options.IsVisible},
                {"open", options.IsOpen}};
}

}  // namespace

// The frame's "maxPlayers" is already the limit of the room to be made, so the limit to search for
// needs a key of its own.
void RelayRooms::JoinRandomOrCreateRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers,
                                        const RoomOptions& options) {
    json frame = CreateFrame("joinRandomOrCreate", "", options);
    frame["expected"] = ToJson(expectedProperties);
    frame["expectedMaxPlayers"] = expectedMaxPlayers;
    Transmit(frame);
}

void RelayRooms::CreateRoom(const std::string& name, const RoomOptions& options) {
    Transmit(CreateFrame("create", name, options));
}

// The local copy stays as it is until the relay answers with "left".
void RelayRooms::LeaveRoom() {
    if (_inRoom)
        Transmit(json{{"op", "leave"}});
}

std::vector<RoomPlayer> RelayRooms::Players() const {
    std::vector<RoomPlayer> players;
    if (_inRoom)
        for (const auto& [actor, player] : _players)
            players.push_back(player);
    return players;
}

std::optional<RoomPlayer> RelayRooms::Player(int actorNumber) const {
    auto found = _players.find(actorNumber);
    if (!_inRoom || found == _players.end())
        return std::nullopt;
    return found->second;
}

// Points into the player list, or is null for an unknown actor; do not use it after a callback,
// which may change the list.
RoomPlayer* RelayRooms::FindPlayer(int actor) {
    auto found = _players.find(actor);
    return found == _players.end() ? nullptr : &found->second;
}

std::optional<RoomValue> RelayRooms::GetRoomProperty(std::string_view key) const {
    if (const RoomValue* value = FindRoomProperty(Name(key)))
        return *value;
    return std::nullopt;
}

// The local copy is written first, so a read straight after the call finds the new values. No
// callback is sent for them.
void RelayRooms::SetRoomProperties(const RoomHashtable& properties) {
    if (!_inRoom)
        return;
    for (const auto& [key, value] : properties)
        _roomProperties.Set(Name(key), value);
    Transmit(json{{"op", "setRoom"}, {"props", ToJson(properties)}});
}

const RoomValue* RelayRooms::FindRoomProperty(Name key) const {
    return _inRoom ? _roomProperties.Find(key) : nullptr;
}

void RelayRooms::SetRoomProperty(Name key, RoomValue value) {
    if (!_inRoom)
        return;
    json props = json::object();
    // Converted before the value is moved into the list; after the move there would be nothing
    // dependable left to send.
    props[std::string(key.text)] = ToJson(value);
    _roomProperties.Set(key, std::move(value));
    Transmit(json{{"op", "setRoom"}, {"props", std::move(props)}});
}

Engine::GameObject* RelayRooms::Instantiate(const std::string& templateName) {
    // A view id is the actor number times 1000 plus a counter, so actor 3 uses 3001 to 3999. A
    // counter of 1000 would give 4000, in the range of actor 4.
    if (!_inRoom || _nextViewId >= 1000) {
        _world.GetLog().Write("Cannot make " + templateName + " outside a room or beyond 999 objects");
        return nullptr;
    }
    Engine::GameObject* object = _world.Instantiate(templateName);
    if (!object)
        return nullptr;
    auto* network = object->GetComponent<NetworkObject>();
    if (!network)
        network = object->AddComponent<NetworkObject>();
    const int view = _actor * 1000 + _nextViewId++;
    network->Assign(view, _actor, true);
    // Kept as a handle, so that later lookups can tell when the object has gone.
    _objects[view] = Engine::HandleOf(network);
    Transmit(json{{"op", "instantiate"}, {"view", view}, {"template", templateName}});
    return object;
}

// The relay is told only if the view id still belongs to this very component. Other objects, such
// as those without a network identity, are destroyed on this client alone.
void RelayRooms::Destroy(Engine::GameObject* object) {
    if (!object)
        return;
    if (auto* network = object->GetComponent<NetworkObject>()) {
        auto found = _objects.find(network->ViewId());
        if (found != _objects.end() && found->second.Get() == network) {
            if (_inRoom)
                Transmit(json{{"op", "destroy"}, {"view", network->ViewId()}});
            _objects.erase(found);
        }
    }
    _world.Destroy(object);
}

// Messages may arrive before the scene has placed their object. OnMessage keeps them under the
// view id, and they run here in the order they came.
void RelayRooms::RegisterSceneObject(NetworkObject& object, int viewId) {
    object.Assign(viewId, 0, IsMasterClient());
    _sceneObjects[viewId] = Engine::HandleOf(&object);
    auto pending = _pending.find(viewId);
    if (pending == _pending.end())
        return;
    // Taken out of the map before any handler runs, since a handler may lead to changes in
    // `_pending`.
    auto messages = std::move(pending->second);
    _pending.erase(pending);
    for (const Pending& message : messages)
        if (object.IsAlive())
            object.Receive(Name(message.name), message.args, MessageInfo{message.from});
}

// The entry goes only if it still refers to this object, so another one registered since under the
// same id stays.
void RelayRooms::UnregisterSceneObject(NetworkObject& object) {
    auto found = _sceneObjects.find(object.ViewId());
    if (found != _sceneObjects.end() && found->second.RawUnchecked() == &object)
        _sceneObjects.erase(found);
}

// Scene objects have owner 0 and count as ours on the master client, so this must run after each
// change of master or room.
void RelayRooms::UpdateSceneOwnership() {
    for (auto& [view, handle] : _sceneObjects)
        if (NetworkObject* object = handle.Get())
            object->Assign(view, 0, IsMasterClient());
}

void RelayRooms::Send(NetworkObject& target, Name name, RoomArgsView args, Delivery delivery) {
    if (!target.IsAlive())
        return;
    const int view = target.ViewId();
    // Sent before the local handler runs, so messages which that handler sends in turn reach the
    // relay after this one.
    if (_inRoom)
        Transmit(json{{"op", "send"},
                      {"view", view},
                      {"name", name.text},
                      {"args", ToJson(args)},
                      {"keep", delivery == Delivery::ToAllKept}});
    target.Receive(name, args, MessageInfo{_inRoom ? _actor : 0});
}

// Null and repeated targets are ignored, so one event does not reach a target twice.
void RelayRooms::AddCallbackTarget(RoomCallbacks* target) {
    if (target && !IsTarget(target))
        _targets.push_back(target);
}

void RelayRooms::RemoveCallbackTarget(RoomCallbacks* target) {
    _targets.erase(std::remove(_targets.begin(), _targets.end(), target), _targets.end());
}

bool RelayRooms::IsTarget(RoomCallbacks* target) const {
    return std::find(_targets.begin(), _targets.end(), target) != _targets.end();
}

// Runs the callbacks before it returns. The check against the live list skips a target removed by
// an earlier callback of the same round.
void RelayRooms::Notify(const std::function<void(RoomCallbacks&)>& call) {
    auto targets = _targets;  // a callback may add or remove targets
    for (RoomCallbacks* target : targets)
        if (IsTarget(target))
            call(*target);
}

void RelayRooms::Receive(const std::string& message) {
    // A busy relay puts several frames in one message, one a line.
    std::size_t begin = 0;
    // For "A\n\nB" the frames are A at 0 and B at 3; the empty line is skipped because `end`
    // equals `begin`. The last step sets `begin` to 5, past the size of 4, and ends the loop. JSON
    // escapes line breaks inside strings, so a raw one only separates frames.
    while (begin < message.size()) {
        std::size_t end = message.find('\n', begin);
        if (end == std::string::npos)
            end = message.size();
        if (end > begin)
            ReceiveFrame(std::string_view(message).substr(begin, end - begin));
        begin = end + 1;
    }
}

void RelayRooms::ReceiveFrame(std::string_view frame) {
    // Parsing without exceptions gives a discarded value for bad text, so the test below covers
    // both broken JSON and a frame without a kind.
    json event = json::parse(frame, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("ev") || !event["ev"].is_string()) {
        _world.GetLog().Write("Room relay: unreadable frame");
        return;
    }
    // A missing key or a wrong type throws inside Handle. Catching it here costs only this frame;
    // later ones are still read.
    try {
        Handle(event);
    } catch (const json::exception& error) {
        _world.GetLog().Write(std::string("Room relay: bad frame: ") + error.what());
    }
}

// Applies one relay event to the local copy, then tells the targets where the event has a
// callback. A kind with no branch here is ignored.
void RelayRooms::Handle(const json& event) {
    const std::string& kind = event["ev"].get_ref<const std::string&>();
    if (kind == "message")
        return OnMessage(event);
    if (kind == "connected") {
        // Comes before the link state callback, so a derived class has ended its retry state by
        // the time the targets run.
        OnRelayConnected();
        SetLinkState(LinkState::Connected);
        if (_connected)
            return;  // a return over a new link: the game never saw the connection go
        _connected = true;
        return Notify([](RoomCallbacks& target) { target.OnConnectedToMaster(); });
    }
    if (kind == "lobby") {
        _inLobby = true;
        if (_inRoom) {
            // Back too late: the relay gave the seat up.
            LeaveLocally();
            Notify([](RoomCallbacks& target) { target.OnLeftRoom(); });
        }
        return Notify([](RoomCallbacks& target) { target.OnJoinedLobby(); });
    }
    if (kind == "joined")
        return OnJoined(event);
    if (kind == "joinFailed") {
        const int code = event.at("code").get<int>();
        const std::string message = event.at("message").get<std::string>();
        const std::string op = event.at("op").get<std::string>();
        // The operation picks the callback. Whatever is neither "joinRandom" nor "join" counts as
        // a failed create, which includes "joinRandomOrCreate".
        if (op == "joinRandom")
            return Notify([&](RoomCallbacks& target) { target.OnJoinRandomFailed(code, message); });
        if (op == "join")
            return Notify([&](RoomCallbacks& target) { target.OnJoinRoomFailed(code, message); });
        return Notify([&](RoomCallbacks& target) { target.OnCreateRoomFailed(code, message); });
    }
    if (kind == "left") {
        LeaveLocally();
        // Set without OnJoinedLobby; that callback belongs to the "lobby" event.
        _inLobby = true;
        return Notify([](RoomCallbacks& target) { target.OnLeftRoom(); });
    }
    if (kind == "playerJoined") {
        const json& data = event.at("player");
        RoomPlayer player;
        player.ActorNumber = data.at("actor").get<int>();
        player.NickName = data.at("name").get<std::string>();
        player.CustomProperties = TableFromJson(data.at("props"));
        player.IsMasterClient = player.ActorNumber == _master;
        // A player entry without "active" counts as active.
        player.IsInactive = !data.value("active", true);
        _players[player.ActorNumber] = player;
        return Notify([&](RoomCallbacks& target) { target.OnPlayerEnteredRoom(player); });
    }
    if (kind == "playerLeft") {
        auto found = _players.find(event.at("actor").get<int>());
        if (found == _players.end())
            return;
        // Moved out before the entry is erased: the callback still gets the full player, while the
        // list no longer has it. An unknown actor is ignored, so a repeated event causes no second
        // callback.
        RoomPlayer player = std::move(found->second);
        _players.erase(found);
        return Notify([&](RoomCallbacks& target) { target.OnPlayerLeftRoom(player); });
    }
    if (kind == "playerDropped" || kind == "playerResumed") {
        RoomPlayer* player = FindPlayer(event.at("actor").get<int>());
        if (!player)
            return;
        const bool dropped = kind == "playerDropped";
        // A dropped player stays in the list and is only marked inactive, so a return needs no new
        // entry.
        player->IsInactive = dropped;
        // A callback may change the player list, so it gets a copy and not a reference into it.
        RoomPlayer copy = *player;
        if (dropped)
            return Notify([&](RoomCallbacks& target) { target.OnPlayerDropped(copy); });
        return Notify([&](RoomCallbacks& target) { target.OnPlayerResumed(copy); });
    }
    if (kind == "master") {
        _master = event.at("actor").get<int>();
        for (auto& [actor, player] : _players)
            player.IsMasterClient = actor == _master;
        // Done before the callback, so that targets already see scene objects owned according to
        // the new master.
        UpdateSceneOwnership();
        RoomPlayer* master = FindPlayer(_master);
        if (!master)
            return;
        RoomPlayer copy = *master;
        return Notify([&](RoomCallbacks& target) { target.OnMasterClientSwitched(copy); });
    }
    if (kind == "playerName") {
        if (RoomPlayer* player = FindPlayer(event.at("actor").get<int>()))
            player->NickName = event.at("name").get<std::string>();
        return;
    }
    if (kind == "playerProps") {
        // Only the named keys change. A value that converts to nothing removes its key, as with
        // room properties below.
        if (RoomPlayer* player = FindPlayer(event.at("actor").get<int>()))
            for (const auto& [key, value] : event.at("props").items()) {
                if (auto converted = FromJson(value))
                    player->CustomProperties[key] = std::move(*converted);
                else
                    player->CustomProperties.erase(key);
            }
        return;
    }
    // Merged without a callback: the game sees the change when it next reads the property.
    if (kind == "roomProps") {
        for (const auto& [key, value] : event.at("props").items()) {
            // A value the relay sends as none removes the key.
            if (auto converted = FromJson(value))
                _roomProperties.Set(Name(key), std::move(*converted));
            else
                _roomProperties.Erase(Name(key));
        }
        return;
    }
    if (kind == "instantiated")
        return MakeRemoteObject(event.at("view").get<int>(), event.at("owner").get<int>(),
                                event.at("template").get<std::string>());
    if (kind == "destroyed")
        return DestroyLocal(event.at("view").get<int>());
    if (kind == "disconnected") {
        return EndLink(event.value("reason", std::string("Disconnected")));
    }
    if (kind == "error")
        _world.GetLog().Write("Room relay refused a request: " + event.value("errorMessage", std::string()));
}

// Serves both a new join and a return into a held seat. Players and properties are rebuilt from
// the event, while objects are compared with the relay's list, so those still in it are kept and
// not made again.
void RelayRooms::OnJoined(const json& event) {
    const bool resumed = event.value("resumed", false);
    _inRoom = true;
    _inLobby = false;
    _roomName = event.at("room").get<std::string>();
    _actor = event.at("actor").get<int>();
    _master = event.at("master").get<int>();
    _players.clear();
    for (const json& data : event.at("players")) {
        RoomPlayer player;
        player.ActorNumber = data.at("actor").get<int>();
        player.NickName = data.at("name").get<std::string>();
        player.CustomProperties = TableFromJson(data.at("props"));
        player.IsMasterClient = player.ActorNumber == _master;
        player.IsLocal = player.ActorNumber == _actor;
        player.IsInactive = !data.value("active", true);
        // `_local` outlasts the room, so it takes over the properties the relay holds for this
        // player.
        if (player.IsLocal)
            _local.CustomProperties = player.CustomProperties;
        _players[player.ActorNumber] = std::move(player);
    }
    _roomProperties.Clear();
    for (auto& [key, value] : TableFromJson(event.at("props")))
        _roomProperties.Set(Name(key), std::move(value));

    // The relay's list is the truth: on a return into a held seat, objects that went meanwhile
    // go here too and those made meanwhile appear.
    std::map<int, const json*> listed;
    for (const json& object : event.at("objects"))
        listed[object.at("view").get<int>()] = &object;
    // Collected first, because DestroyLocal erases from `_objects` and would break the loop over
    // it. With 2001 and 2003 here and 2001 and 2004 listed, 2003 goes and 2004 is made below. An
    // entry whose handle is dead goes too, so a listed object is made afresh.
    std::vector<int> gone;
    for (const auto& [view, handle] : _objects)
        if (!listed.contains(view) || !handle)
            gone.push_back(view);
    for (int view : gone)
        DestroyLocal(view);
    // The counter continues after the highest listed id of our own: as actor 2 with 2001 and 2005
    // listed, 2005 % 1000 + 1 gives 6, so the next object is 2006 and no id is used twice.
    _nextViewId = 1;
    for (const auto& [view, object] : listed) {
        const int owner = object->at("owner").get<int>();
        if (owner == _actor)
            _nextViewId = std::max(_nextViewId, view % 1000 + 1);
        if (!_objects.contains(view))
            MakeRemoteObject(view, owner, object->at("template").get<std::string>());
    }
    UpdateSceneOwnership();
    // On a return the game never left the room, so it gets no join callbacks.
    if (resumed)
        return;
    // The client that made the room gets OnCreatedRoom first and then OnJoinedRoom.
    if (event.value("created", false))
        Notify([](RoomCallbacks& target) { target.OnCreatedRoom(); });
    Notify([](RoomCallbacks& target) { target.OnJoinedRoom(); });
}

void RelayRooms::OnMessage(const json& event) {
    const int from = event.at("from").get<int>();
    const int view = event.at("view").get<int>();
    const std::string& name = event.at("name").get_ref<const std::string&>();
    RoomArgs args;
    for (const json& value : event.at("args")) {
        auto converted = FromJson(value);
        // One value that cannot be converted drops the whole message; leaving it out would shift
        // the arguments after it.
        if (!converted) {
            _world.GetLog().Write("Room relay: message " + name + " with a value of no known kind");
            return;
        }
        args.push_back(std::move(*converted));
    }
    // Ids below 1000 belong to scene objects and the others to made objects: 17 is looked up in
    // `_sceneObjects`, 2005 in `_objects`.
    auto& objects = view < 1000 ? _sceneObjects : _objects;
    auto found = objects.find(view);
    NetworkObject* target = found == objects.end() ? nullptr : found->second.Get();
    if (!target) {
        // A scene object may still register, so its message waits in `_pending`. A made object
        // that is missing is not waited for: the message is logged and dropped.
        if (view < 1000)
            _pending[view].push_back({from, name, std::move(args)});
        else
            _world.GetLog().Write("Room relay: message " + name + " for a missing object " +
                                  std::to_string(view));
        return;
    }
    target->Receive(Name(name), args, MessageInfo{from});
}

// Makes an object the relay already knows, so nothing is sent. If the world cannot make the
// template, no entry is stored, and later messages for that view are logged as missing an object.
void RelayRooms::MakeRemoteObject(int view, int owner, const std::string& templateName) {
    Engine::GameObject* object = _world.Instantiate(templateName);
    if (!object)
        return;
    auto* network = object->GetComponent<NetworkObject>();
    if (!network)
        network = object->AddComponent<NetworkObject>();
    // The owner can be this client, when it returns to its seat and one of its own objects is no
    // longer here.
    network->Assign(view, owner, owner == _actor);
    _objects[view] = Engine::HandleOf(network);
}

void RelayRooms::DestroyLocal(int view) {
    auto found = _objects.find(view);
    if (found == _objects.end())
        return;
    NetworkObject* network = found->second.Get();
    // The entry goes before the object, so code that runs during the destruction no longer finds
    // the view. The relay is not told.
    _objects.erase(found);
    if (network)
        _world.Destroy(&network->GetGameObject());
}

// Empties the room without callbacks; the callers send those that fit. Scene objects stay
// registered, since they belong to the scene and not to the room.
void RelayRooms::LeaveLocally() {
    // DestroyLocal erases the entry on each pass, so taking the first one again and again ends the
    // loop.
    while (!_objects.empty())
        DestroyLocal(_objects.begin()->first);
    _players.clear();
    _roomProperties.Clear();
    // Waiting messages belong to the room just left and must not run in the next one.
    _pending.clear();
    _inRoom = false;
    _roomName.clear();
    _actor = 0;
    _master = 0;
    // Comes last, because ownership depends on the room and master values cleared above.
    UpdateSceneOwnership();
}

}  // namespace Rooms
