/*
 * Turns client frames into changes to sessions and rooms, and queues the resulting events in an
 * outbox for the transport to take. Receive meters a frame, then passes it straight to OnSend or
 * parses it and lets Handle pick the operation. A session is tied to its seat only by a room name
 * and an actor number, which are looked up again for each operation. The seat of a dropped client
 * stays in its room and is listed in _held until a new connection resumes it or Tick lets it
 * depart. Depart is the one place that removes a seat or closes a room.
 */
#include "services/rooms/room_relay.h"

#include <algorithm>
#include <cstdio>

#include "services/realtime_tokens.h"
#include "services/rooms/relay_frame.h"
#include "services/rooms/relay_protocol.h"
#include "services/rooms/send_request.h"

namespace Tavrin::Services {

using nlohmann::json;
namespace Protocol = RelayProtocol;
using namespace RelayFrame;

// An empty room and actor 0 go together and mean the lobby. An ended session stays in the map
// until Close or Release, so that the transport can still fetch its last frame.
struct RoomRelay::Session {
    Session(SessionId id, MessageRateLimiter limiter) : id(id), limiter(limiter) {}
    SessionId id = 0;
    bool authenticated = false;
    bool ended = false;
    std::string playerId;
    std::string version;
    std::string name;
    json props = json::object();  // written in the lobby, carried into the next room
    std::string room;             // empty in the lobby
    int actor = 0;
    MessageRateLimiter limiter;
};

namespace {

json PlayerJson(const RelayRoom::Player& player) {
    return {
        {"actor", player.actor}, {"name", player.name}, {"props", player.props}, {"active", player.Active()}};
}

}  // namespace

// The other members read _config and not the parameter, which has been moved from. That works
// because the class declares _config before _names and _quota, and members are initialised in that
// order.
RoomRelay::RoomRelay(const RealtimeTokens& tokens, RelayConfig config, std::shared_ptr<RoomQuota> quota)
    : _tokens(tokens),
      _config(std::move(config)),
      _names(_config.seed),
      _quota(quota ? std::move(quota) : std::make_shared<RoomQuota>(_config.maxRoomsPerPlayer)) {}

// Defined here because Session is complete only in this file, and destroying the unique_ptrs in
// _sessions needs the whole type.
RoomRelay::~RoomRelay() = default;

// Ids start at 1 and are not reused, so 0 is free to mark a seat without a connection, as Drop
// does.
RoomRelay::SessionId RoomRelay::Open() {
    const SessionId id = _nextSession++;
    _sessions.emplace(id, std::make_unique<Session>(id, MessageRateLimiter(_config.messagesPerSecond,
                                                                           _config.messageBurst, Now())));
    return id;
}

RoomRelay::Session* RoomRelay::FindSession(SessionId id) {
    auto found = _sessions.find(id);
    return found == _sessions.end() ? nullptr : found->second.get();
}

// A session holds the room's name and no pointer, so a room that has closed gives null here and
// not a dangling pointer.
RelayRoom* RoomRelay::RoomOf(const Session& session) {
    if (session.room.empty())
        return nullptr;
    auto found = _rooms.find(session.room);
    return found == _rooms.end() ? nullptr : found->second.get();
}

RelayRoom::Player* RoomRelay::PlayerOf(const Session& session) {
    RelayRoom* room = RoomOf(session);
    return room ? room->Find(session.actor) : nullptr;
}

// The map's std::less<> comparator lets a string_view be looked up without building a string
// first.
const RelayRoom* RoomRelay::FindRoom(std::string_view name) const {
    auto found = _rooms.find(name);
    return found == _rooms.end() ? nullptr : found->second.get();
}

void RoomRelay::Receive(SessionId id, std::string_view frame) {
    Session* session = FindSession(id);
    if (!session || session->ended)
        return;
    // Metering comes before parsing, so a malformed frame uses up the allowance too. A non-empty
    // code means the frame was refused, and that ends the session.
    Admission metered = Meter(frame, _config.maxMessageBytes, session->limiter, Now());
    if (*metered.code)
        return End(*session, metered.code, metered.text);
    // A shortcut for sends that skips the JSON tree. A frame Read does not accept goes on to the
    // parser, and so does a send from a client that has not connected, which Handle then answers
    // with NotConnected.
    if (session->authenticated)
        if (auto request = SendRequest::Read(frame))
            return OnSend(*session, *request);
    Admission admitted = Parse(frame);
    // The parser decides how grave the failure is: some end the session, the others are answered
    // with an error and leave it open.
    if (!admitted.message)
        return admitted.ends ? End(*session, admitted.code, admitted.text)
                             : Error(*session, admitted.code, admitted.text);
    // The JSON library throws when a field has another type than the code asks for. Such a message
    // costs the client an error, not its session, but whatever a handler changed before the throw
    // stays changed.
    try {
        Handle(*session, *admitted.message);
    } catch (const json::exception& error) {
        Error(*session, "BadMessage", error.what());
    }
}

void RoomRelay::Handle(Session& session, const json& message) {
    // On a const json, operator[] does not check that the key exists, so a message must have its
    // op before it gets here.
    const std::string& op = message["op"].get_ref<const std::string&>();
    // Tested ahead of the authentication check, since it is the one operation a client may use
    // before it is authenticated.
    if (op == "connect")
        return OnConnect(session, message);
    if (!session.authenticated)
        return Error(session, "NotConnected", "Connect first");
    if (op == "ping")
        return Push(session.id, json{{"ev", "pong"}});
    if (op == "setName")
        return OnSetName(session, message);
    if (op == "setPlayer")
        return OnSetPlayer(session, message);
    if (op == "joinRandom")
        return OnJoinRandom(session, message);
    if (op == "joinRandomOrCreate")
        return OnJoinRandomOrCreate(session, message);
    if (op == "join")
        return OnJoin(session, message);
    if (op == "create")
        return OnCreate(session, message);
    if (op == "leave") {
        RelayRoom* room = RoomOf(session);
        if (!room)
            return Error(session, "NotInRoom", "Not in a room");
        // Leaving comes first, so the client hears "left" only once it is back in the lobby and
        // may join again.
        LeaveRoom(session);
        Push(session.id, json{{"ev", "left"}});
        return;
    }
    if (op == "setRoom")
        return OnSetRoom(session, message);
    if (op == "instantiate")
        return OnInstantiate(session, message);
    if (op == "destroy")
        return OnDestroy(session, message);
    if (op == "send")
        return OnSend(session, message);
    // The name comes from the client, so only its first MAX_TEXT bytes are echoed.
    Error(session, "UnknownOperation", "Unknown operation " + op.substr(0, MAX_TEXT));
}

// Checks the whole request before it touches any other session, so a failed connect cannot push
// out the player's live connection. Missing fields leave the session open for another try, while a
// bad token ends it.
void RoomRelay::OnConnect(Session& session, const json& message) {
    if (session.authenticated)
        return Error(session, "AlreadyConnected", "Already connected");
    auto version = Text(message, "version");
    auto username = Text(message, "username");
    auto token = Text(message, "token", 1024);
    if (!version || version->empty() || !username || !token)
        return Error(session, "BadMessage", "connect needs a version, a username and a token");
    auto player = _tokens.Verify(*token);
    if (!player)
        return End(session, Protocol::INVALID_AUTHENTICATION, "The realtime token is forged or expired");
    if (*player != *username)
        return End(session, Protocol::INVALID_AUTHENTICATION, "The realtime token belongs to another player");

    // One connection per player: a newer one takes over the seat of the older, whose socket may
    // not have noticed yet that it is dead.
    if (auto older = _byPlayer.find(*player); older != _byPlayer.end())
        if (Session* other = FindSession(older->second); other && !other->ended) {
            // Drop turns the older session's seat into a held one, which the loop below can then
            // give to this session. The event must be pushed before ended is set, because Push
            // discards frames for ended sessions.
            Drop(*other);
            Push(other->id, json{{"ev", "disconnected"},
                                 {"reason", Protocol::REPLACED},
                                 {"message", "The player connected again"}});
            other->ended = true;
        }

    session.authenticated = true;
    session.playerId = *player;
    session.version = *version;
    // Overwrites the older session's entry. When that session is closed later, Forget sees another
    // id here and leaves the entry alone.
    _byPlayer[session.playerId] = session.id;
    Push(session.id, json{{"ev", "connected"}, {"player", session.playerId}});
    auto [first, last] = _held.equal_range(session.playerId);
    // A player can have several held seats, for instance one from each of two versions. The first
    // inactive seat in a room of this version is resumed; the others wait for their deadline.
    for (auto held = first; held != last; ++held) {
        auto room = _rooms.find(held->second.room);
        RelayRoom::Player* seat = room == _rooms.end() ? nullptr : room->second->Find(held->second.actor);
        if (seat && !seat->Active() && room->second->Version() == session.version) {
            // Erasing invalidates the iterator, which is harmless because the function returns at
            // once; room and seat point into _rooms, not into _held.
            _held.erase(held);
            return Resume(session, *room->second, *seat);
        }
    }
    Push(session.id, json{{"ev", "lobby"}});
}

// The name is kept on the session even in the lobby, because Enter copies it into the next seat.
// In a room the seat is updated as well and the other members are told.
void RoomRelay::OnSetName(Session& session, const json& message) {
    auto name = Text(message, "name", 64);
    if (!name)
        return Error(session, "BadMessage", "setName needs a name of at most 64 bytes");
    session.name = *name;
    if (RelayRoom::Player* player = PlayerOf(session)) {
        player->name = *name;
        Broadcast(*RoomOf(session), json{{"ev", "playerName"}, {"actor", session.actor}, {"name", *name}},
                  session.actor);
    }
}

void RoomRelay::OnSetPlayer(Session& session, const json& message) {
    // The actor field may be left out. If present it must equal the session's own number as JSON,
    // so the string "3" does not pass for actor 3.
    if (auto actor = message.find("actor"); actor != message.end() && *actor != json(session.actor))
        return Error(session, "NotYourPlayer", "A client writes only its own player's properties");
    auto props = message.find("props");
    if (props == message.end() || !ValidProps(*props, true))
        return Error(session, "BadMessage", "setPlayer needs a property table");
    // The limit applies to the table as it would be after the merge, and is checked before
    // anything is written, so a refused change leaves the properties as they were.
    if (CountAfterMerge(session.props, *props) > _config.maxPlayerProperties)
        return Error(session, "TooManyProperties", "Too many player properties");
    Merge(session.props, *props);
    if (RelayRoom::Player* player = PlayerOf(session)) {
        // The seat gets the whole merged table, which later joiners are shown. Members already
        // present get only the change.
        player->props = session.props;
        Broadcast(*RoomOf(session), json{{"ev", "playerProps"}, {"actor", session.actor}, {"props", *props}},
                  session.actor);
    }
}

// Walks the rooms in the order they were made. The pointers stay valid because Depart takes a room
// out of _roomOrder before destroying it.
RelayRoom* RoomRelay::RandomMatch(const std::string& version, const json& expected, int maxPlayers) const {
    // The oldest matching room first, so that rooms fill up before new ones are made.
    for (RelayRoom* room : _roomOrder)
        if (room->MatchesRandomJoin(version, expected, maxPlayers))
            return room;
    return nullptr;
}

void RoomRelay::OnJoinRandom(Session& session, const json& message) {
    if (RoomOf(session))
        return JoinFailed(session, "joinRandom", Protocol::OPERATION_NOT_ALLOWED, "Already in a room");
    const json expected = message.value("expected", json::object());
    if (!ValidProps(expected, false))
        return Error(session, "BadMessage", "joinRandom needs a property table");
    if (RelayRoom* room = RandomMatch(session.version, expected, Int(message, "maxPlayers").value_or(0)))
        return Enter(session, *room, false);
    JoinFailed(session, "joinRandom", Protocol::NO_MATCH_FOUND, "No match found");
}

// One step, so that no other client can make a matching room between a failed random join and
// the creation that follows it. A failure is reported as the creation's.
void RoomRelay::OnJoinRandomOrCreate(Session& session, const json& message) {
    if (RoomOf(session))
        return JoinFailed(session, "create", Protocol::OPERATION_NOT_ALLOWED, "Already in a room");
    const json expected = message.value("expected", json::object());
    if (!ValidProps(expected, false))
        return Error(session, "BadMessage", "joinRandomOrCreate needs a property table");
    if (RelayRoom* room =
            RandomMatch(session.version, expected, Int(message, "expectedMaxPlayers").value_or(0)))
        return Enter(session, *room, false);
    // The message is const, so the room field is replaced in a copy. The other creation fields
    // reach OnCreate as the client sent them.
    json create = message;
    create["room"] = "";
    OnCreate(session, create);
}

void RoomRelay::OnJoin(Session& session, const json& message) {
    if (RoomOf(session))
        return JoinFailed(session, "join", Protocol::OPERATION_NOT_ALLOWED, "Already in a room");
    auto name = Text(message, "room");
    if (!name)
        return Error(session, "BadMessage", "join needs a room name");
    auto found = _rooms.find(*name);
    // A room of another version is reported as missing, so clients of different versions never
    // meet by name.
    if (found == _rooms.end() || found->second->Version() != session.version)
        return JoinFailed(session, "join", Protocol::GAME_DOES_NOT_EXIST, "Game does not exist");
    RelayRoom& room = *found->second;
    // Tested before fullness, so a room that is both closed and full is reported as closed.
    if (!room.open)
        return JoinFailed(session, "join", Protocol::GAME_CLOSED, "Game closed");
    if (room.Full())
        return JoinFailed(session, "join", Protocol::GAME_FULL, "Game full");
    Enter(session, room, false);
}

// Everything that can be refused is checked before the quota is taken, and the room is made only
// after that. Depart gives the count back when the room closes, so each successful TryTake must be
// followed by a room in _rooms.
void RoomRelay::OnCreate(Session& session, const json& message) {
    auto name = Text(message, "room");
    if (!name)
        name = std::string();
    const json props = message.value("props", json::object());
    const json lobbyKeys = message.value("lobbyKeys", json::array());
    // Lobby keys must be strings here because get<std::string>() below would throw on another
    // type, and by then the quota has already been taken.
    if (!ValidProps(props, false) || props.size() > _config.maxRoomProperties || !lobbyKeys.is_array() ||
        lobbyKeys.size() > _config.maxRoomProperties ||
        !std::all_of(lobbyKeys.begin(), lobbyKeys.end(), [](const json& key) { return key.is_string(); }))
        return Error(session, "BadMessage", "create needs a property table and a list of lobby keys");
    if (RoomOf(session))
        return JoinFailed(session, "create", Protocol::OPERATION_NOT_ALLOWED, "Already in a room");
    if (RelayFrame::Serialise(props)->size() > _config.maxRoomPropertyBytes)
        return Error(session, "TooManyProperties", "The room properties are too large");
    // Names are unique across versions. A client can therefore be told that a name exists although
    // OnJoin, which compares versions, says there is no such game.
    if (name->empty())
        name = GenerateRoomName();
    else if (_rooms.contains(*name))
        return JoinFailed(session, "create", Protocol::GAME_ID_ALREADY_EXISTS,
                          "A game with this name already exists");
    // The last check: a room counted is a room made.
    if (!_quota->TryTake(session.playerId))
        return JoinFailed(session, "create", Protocol::OPERATION_NOT_ALLOWED,
                          "Too many rooms made by this player");
    // A missing, zero, negative or too large value becomes the configured limit. With a limit of
    // 16, a request for 0, -2 or 40 gives 16, and a request for 4 stays 4.
    int maxPlayers = Int(message, "maxPlayers").value_or(0);
    if (maxPlayers <= 0 || maxPlayers > _config.roomCapacityLimit)
        maxPlayers = _config.roomCapacityLimit;
    auto room = std::make_unique<RelayRoom>(*name, session.version, maxPlayers);
    room->open = Flag(message, "open", true);
    room->visible = Flag(message, "visible", true);
    room->props = props;
    for (const json& key : lobbyKeys)
        room->lobbyKeys.insert(key.get<std::string>());
    // Remembered so that Depart can return the quota to the maker, who may have left long before
    // the room closes.
    room->maker = session.playerId;
    // Taken before the unique_ptr is moved into the map. The room itself stays where it is on the
    // heap, so the reference and the pointer in _roomOrder remain valid.
    RelayRoom& made = *room;
    _rooms.emplace(*name, std::move(room));
    _roomOrder.push_back(&made);
    Enter(session, made, true);
}

// Any member may change the room's properties, not just the master. The others receive only the
// change, and the sender gets no echo.
void RoomRelay::OnSetRoom(Session& session, const json& message) {
    RelayRoom* room = RoomOf(session);
    if (!room)
        return Error(session, "NotInRoom", "Not in a room");
    auto props = message.find("props");
    if (props == message.end() || !ValidProps(*props, true))
        return Error(session, "BadMessage", "setRoom needs a property table");
    if (CountAfterMerge(room->props, *props) > _config.maxRoomProperties)
        return Error(session, "TooManyProperties", "Too many room properties");
    // The size in bytes is known only after merging and serialising, so this is done on a copy and
    // a refusal leaves the room untouched.
    json merged = room->props;
    Merge(merged, *props);
    if (Serialise(merged)->size() > _config.maxRoomPropertyBytes)
        return Error(session, "TooManyProperties", "The room properties are too large");
    room->props = std::move(merged);
    Broadcast(*room, json{{"ev", "roomProps"}, {"from", session.actor}, {"props", *props}}, session.actor);
}

void RoomRelay::OnInstantiate(Session& session, const json& message) {
    RelayRoom* room = RoomOf(session);
    if (!room)
        return Error(session, "NotInRoom", "Not in a room");
    auto view = Int(message, "view");
    auto templateName = Text(message, "template");
    if (!view || !templateName || templateName->empty())
        return Error(session, "BadMessage", "instantiate needs a view and a template");
    // Each actor owns the 999 views after its number times 1000. Actor 3 may use 3001 to 3999;
    // 3000 fails the remainder test and 4001 belongs to actor 4.
    if (*view / 1000 != session.actor || *view % 1000 == 0)
        return Error(session, "NotYourView", "A client makes objects in its own range of views");
    if (!room->AddObject(*view, session.actor, *templateName))
        return Error(session, "ViewInUse", "The view is taken");
    Broadcast(
        *room,
        json{{"ev", "instantiated"}, {"view", *view}, {"owner", session.actor}, {"template", *templateName}},
        session.actor);
}

void RoomRelay::OnDestroy(Session& session, const json& message) {
    RelayRoom* room = RoomOf(session);
    if (!room)
        return Error(session, "NotInRoom", "Not in a room");
    auto view = Int(message, "view");
    if (!view)
        return Error(session, "BadMessage", "destroy needs a view");
    auto object = room->Objects().find(*view);
    if (object == room->Objects().end())
        return Error(session, "NoSuchObject", "No such object");
    // The master may destroy other members' objects, so that a room can be tidied when an owner is
    // away.
    if (object->second.owner != session.actor && room->Master() != session.actor)
        return Error(session, "NotAllowed", "Only the owner or the master client destroys an object");
    // The object iterator is of no use after this, so the event is built from the view number.
    room->RemoveObject(*view);
    Broadcast(*room, json{{"ev", "destroyed"}, {"view", *view}}, session.actor);
}

// Brings a parsed message into the same SendRequest form that the shortcut in Receive yields, so
// that one function applies the rules to both.
void RoomRelay::OnSend(Session& session, const json& message) {
    // A wrong sender is stored as -1, which is no actor's number. If actor 3 claims to be 7, the
    // request carries -1 and the other OnSend answers ForgedSender.
    SendRequest request;
    if (auto from = message.find("from"); from != message.end())
        // Any claim but the sender's own number, in whatever form, is refused as forged.
        request.from = *from == json(session.actor) ? session.actor : -1;
    auto view = Int(message, "view");
    auto name = Text(message, "name");
    static const json noArgs = json::array();
    const auto given = message.find("args");
    const json& args = given == message.end() ? noArgs : *given;
    const bool valid = view && *view > 0 && name && !name->empty() && args.is_array() &&
                       std::all_of(args.begin(), args.end(), IsValue);
    // Declared outside the block so that both texts live until the call below has finished.
    std::string quotedName, argsText;
    if (valid) {
        // By default dump throws on invalid UTF-8; with replace it writes the replacement
        // character instead.
        quotedName = json(*name).dump(-1, ' ', false, json::error_handler_t::replace);
        argsText = args.dump(-1, ' ', false, json::error_handler_t::replace);
        request.view = *view;
        request.name = *name;
        request.quotedName = quotedName;
        request.args = argsText;
        request.hasArgs = !args.empty();
        request.keep = Flag(message, "keep", false);
    }
    // An invalid request is passed on and not refused here, so that being outside a room or
    // forging the sender is reported ahead of BadMessage.
    OnSend(session, request, valid);
}

void RoomRelay::OnSend(Session& session, const SendRequest& request, bool valid) {
    RelayRoom* room = RoomOf(session);
    if (!room)
        return Error(session, "NotInRoom", "Not in a room");
    if (request.from && *request.from != session.actor)
        return Error(session, "ForgedSender", "A client speaks only for itself");
    if (!valid)
        return Error(session, "BadMessage", "send needs a view, a name and a list of values");
    // Clients make objects only in views from 1000 up, so a lower view has no object to look for.
    // View 5 passes as it is, while 3001 must have been instantiated.
    if (request.view >= 1000 && !room->Objects().contains(request.view))
        return Error(session, "NoSuchObject", "No such object");
    // The frame is built once and then serves both the kept messages and the broadcast.
    Frame frame = MessageEvent(session.actor, request.view, request.quotedName, request.args);
    // A full buffer does not stop the message: current members still get it, the sender is told,
    // and only later joiners miss it.
    if (request.keep && !room->Keep(request.view, std::string(request.name), request.hasArgs, frame,
                                    _config.maxKeptMessages, _config.maxKeptBytes))
        Error(session, "KeptBufferFull", "The room keeps no more messages");
    Broadcast(*room, frame, session.actor);
}

// The session must be in the lobby and the room must have been checked for space by the caller.
// The newcomer is left out of playerJoined because its own joined event lists every member, itself
// included.
void RoomRelay::Enter(Session& session, RelayRoom& room, bool created) {
    RelayRoom::Player& player = room.Add(session.playerId, session.name, session.props, session.id);
    session.room = room.Name();
    session.actor = player.actor;
    Broadcast(room, json{{"ev", "playerJoined"}, {"player", PlayerJson(player)}}, player.actor);
    // The master can be a dropped member when nobody else was connected. The newcomer then takes
    // the role before SendJoined, so that its joined event names the right master.
    const RelayRoom::Player* master = room.Find(room.Master());
    const bool masterAway = master && !master->Active();
    if (masterAway)
        room.SetMaster(player.actor);
    SendJoined(session, room, created, false);
    if (masterAway)
        Broadcast(room, json{{"ev", "master"}, {"actor", room.Master()}}, player.actor);
}

// Reads session.actor, so the session must be seated first. The kept messages follow the joined
// event, so the client knows the objects before it gets messages addressed to them.
void RoomRelay::SendJoined(Session& session, RelayRoom& room, bool created, bool resumed) {
    json players = json::array();
    for (const auto& [actor, player] : room.Players())
        players.push_back(PlayerJson(player));
    json objects = json::array();
    for (const auto& [view, object] : room.Objects())
        objects.push_back({{"view", view}, {"owner", object.owner}, {"template", object.templateName}});
    Push(session.id, json{{"ev", "joined"},
                          {"room", room.Name()},
                          {"actor", session.actor},
                          {"master", room.Master()},
                          {"created", created},
                          {"resumed", resumed},
                          {"maxPlayers", room.MaxPlayers()},
                          {"players", std::move(players)},
                          {"props", room.props},
                          {"objects", std::move(objects)}});
    for (const RelayRoom::Kept& kept : room.KeptMessages())
        Push(session.id, kept.frame);
}

// The seat is what survived, so the session takes its name and properties from it. The caller has
// already removed the _held entry; were it left, a later drop would add a second one for the same
// seat.
void RoomRelay::Resume(Session& session, RelayRoom& room, RelayRoom::Player& player) {
    player.session = session.id;
    player.dropDeadlineMs = 0;
    session.room = room.Name();
    session.actor = player.actor;
    session.name = player.name;
    session.props = player.props;
    const RelayRoom::Player* master = room.Find(room.Master());
    // A returning client gets the role only if the present master is away. If the role went to a
    // connected member in the meantime, it stays there.
    const bool masterAway = !master || !master->Active();
    if (masterAway)
        room.SetMaster(player.actor);
    SendJoined(session, room, false, true);
    Broadcast(room, json{{"ev", "playerResumed"}, {"actor", player.actor}}, player.actor);
    if (masterAway)
        Broadcast(room, json{{"ev", "master"}, {"actor", player.actor}}, player.actor);
}

// An ended session has already left its room or been dropped, so only a live one needs Drop.
// Forget reads the session and must come before the erase.
void RoomRelay::Close(SessionId id) {
    Session* session = FindSession(id);
    if (!session)
        return;
    if (!session->ended)
        Drop(*session);
    Forget(*session);
    _sessions.erase(id);
    _outbox.Forget(id);
}

// Room and actor are read before the session is cleared, since RoomOf finds nothing afterwards.
// The room may be gone when this returns.
void RoomRelay::LeaveRoom(Session& session) {
    RelayRoom* room = RoomOf(session);
    const int actor = session.actor;
    session.room.clear();
    session.actor = 0;
    if (room)
        Depart(*room, actor);
}

// Keeps the seat with its objects and properties, and only marks it as without a connection. The
// mark is set before the broadcast, so the dropped session is not sent its own playerDropped
// event.
void RoomRelay::Drop(Session& session) {
    RelayRoom* room = RoomOf(session);
    RelayRoom::Player* player = room ? room->Find(session.actor) : nullptr;
    session.room.clear();
    session.actor = 0;
    if (!player)
        return;
    player->session = 0;
    // With a clock at 50000 and a grace time of 10000 the deadline is 60000, and the first Tick at
    // or after that removes the seat.
    player->dropDeadlineMs = Now() + _config.graceMs;
    _held.emplace(player->playerId, HeldSeat{room->Name(), player->actor});
    Broadcast(*room, json{{"ev", "playerDropped"}, {"actor", player->actor}});
    if (room->Master() == player->actor)
        HandMasterOn(*room, player->actor);
}

// After a drop the old master is still seated and keeps the role if nobody else is active. After a
// departure it is gone, so the role must go to someone even if all are away. Neither case sends an
// event, as nobody would receive it.
void RoomRelay::HandMasterOn(RelayRoom& room, int from) {
    const int next = room.NextActiveAfter(from);
    if (next == 0) {
        // Nobody is connected: the seat of the first dropped member waits for its return.
        if (!room.Find(room.Master()) && !room.Empty())
            room.SetMaster(room.Players().begin()->first);
        return;
    }
    room.SetMaster(next);
    Broadcast(room, json{{"ev", "master"}, {"actor", next}});
}

// The room may be destroyed here, so callers must not use the reference afterwards. The actor is
// still seated while its objects go, so a connected leaver gets the destroyed events too, but not
// playerLeft, which follows its removal.
void RoomRelay::Depart(RelayRoom& room, int actor) {
    for (int view : room.RemoveObjectsOf(actor))
        Broadcast(room, json{{"ev", "destroyed"}, {"view", view}});
    // Read before the removal, because the room's master may not be the same after it.
    const bool wasMaster = room.Master() == actor;
    if (RelayRoom::Player* player = room.Find(actor)) {
        auto [first, last] = _held.equal_range(player->playerId);
        // Both room and actor are compared, since the player may hold other seats. Without this,
        // the entry would outlive the seat it names.
        for (auto held = first; held != last; ++held)
            if (held->second.room == room.Name() && held->second.actor == actor) {
                _held.erase(held);
                break;
            }
    }
    room.Remove(actor);
    Broadcast(room, json{{"ev", "playerLeft"}, {"actor", actor}});
    if (room.Empty()) {
        _quota->GiveBack(room.maker);
        // The pointer has to leave the list while the room still exists; the next line destroys
        // it.
        std::erase(_roomOrder, &room);
        _rooms.erase(room.Name());
        return;
    }
    if (wasMaster)
        HandMasterOn(room, actor);
}

void RoomRelay::Tick() {
    const std::int64_t now = Now();
    // Expired seats are copied out first because Depart erases from _held, which would break the
    // loop over it.
    std::vector<HeldSeat> expired;
    for (const auto& [playerId, held] : _held) {
        auto room = _rooms.find(held.room);
        const RelayRoom::Player* seat = room == _rooms.end() ? nullptr : room->second->Find(held.actor);
        if (seat && !seat->Active() && seat->dropDeadlineMs <= now)
            expired.push_back(held);
    }
    // A departure may close a room, so each room is looked up again.
    for (const HeldSeat& held : expired)
        if (auto room = _rooms.find(held.room); room != _rooms.end())
            Depart(*room->second, held.actor);
}

// Unlike Drop, this gives up the seat at once. The final event goes out before ended is set, since
// Push accepts nothing after that.
void RoomRelay::End(Session& session, const char* reason, const std::string& text) {
    if (session.ended)
        return;
    LeaveRoom(session);
    Push(session.id, json{{"ev", "disconnected"}, {"reason", reason}, {"message", text}});
    session.ended = true;
    Forget(session);
}

// Erases the entry only if it still names this session. If session 4 was replaced by session 9,
// closing 4 leaves the entry for 9 in place.
void RoomRelay::Forget(const Session& session) {
    if (auto found = _byPlayer.find(session.playerId);
        found != _byPlayer.end() && found->second == session.id)
        _byPlayer.erase(found);
}

void RoomRelay::RefuseOversized(SessionId id) {
    if (Session* session = FindSession(id))
        End(*session, Protocol::MESSAGE_TOO_LARGE,
            "A message may hold at most " + std::to_string(_config.maxMessageBytes) + " bytes");
}

std::optional<RoomRelay::LobbyClient> RoomRelay::LobbyClientOf(SessionId id) const {
    auto found = _sessions.find(id);
    if (found == _sessions.end())
        return std::nullopt;
    const Session& session = *found->second;
    if (!session.authenticated || session.ended || !session.room.empty())
        return std::nullopt;
    return LobbyClient{session.playerId, session.version, session.name, session.props};
}

// Stays true after the session has ended, unlike LobbyClientOf, which then gives nothing.
bool RoomRelay::Authenticated(SessionId id) const {
    auto found = _sessions.find(id);
    return found != _sessions.end() && found->second->authenticated;
}

// Meant for a session in the lobby: it does not touch a seat, so a member of a room would leave
// one behind that still counts as connected.
void RoomRelay::Release(SessionId id) {
    Session* session = FindSession(id);
    if (!session)
        return;
    Forget(*session);
    _sessions.erase(id);
    _outbox.Forget(id);
}

// Verifies no token and pushes no event, so the client must come from LobbyClientOf on a node
// where it has already connected. It gets a new id and a fresh message allowance here.
RoomRelay::SessionId RoomRelay::Adopt(const LobbyClient& client) {
    const SessionId id = Open();
    Session& session = *FindSession(id);
    session.authenticated = true;
    session.playerId = client.playerId;
    session.version = client.version;
    session.name = client.name;
    session.props = client.props;
    _byPlayer[client.playerId] = id;
    return id;
}

bool RoomRelay::Knows(const std::string& playerId) const {
    return _byPlayer.contains(playerId) || _held.contains(playerId);
}

// Applies the same property check as OnJoinRandom, so a table that would be refused there counts
// as no match. The answer holds only until the rooms change.
bool RoomRelay::HasRandomMatch(const std::string& version, const json& expected, int maxPlayers) const {
    return ValidProps(expected, false) && RandomMatch(version, expected, maxPlayers) != nullptr;
}

// An unknown id counts as ended, so a transport that asks after Close is told to stop.
bool RoomRelay::Ended(SessionId id) const {
    auto found = _sessions.find(id);
    return found == _sessions.end() || found->second->ended;
}

// Frames for unknown or ended sessions are discarded, which makes the disconnected event the last
// one a client gets.
void RoomRelay::Push(SessionId id, Frame frame) {
    if (Session* session = FindSession(id); session && !session->ended)
        _outbox.Push(id, std::move(frame));
}

void RoomRelay::Push(SessionId id, const json& event) {
    Push(id, Serialise(event));
}

// Dropped members are skipped and get nothing later for what they missed, except through the state
// and kept messages sent on resuming. The default of 0 leaves nobody out.
void RoomRelay::Broadcast(RelayRoom& room, const Frame& frame, int except) {
    for (const auto& [actor, player] : room.Players())
        if (actor != except && player.Active())
            Push(player.session, frame);
}

// Serialises once, so that all receivers share one frame.
void RoomRelay::Broadcast(RelayRoom& room, const json& event, int except) {
    Broadcast(room, Serialise(event), except);
}

void RoomRelay::Error(Session& session, const std::string& code, const std::string& text) {
    Push(session.id, json{{"ev", "error"}, {"error", code}, {"errorMessage", text}});
}

void RoomRelay::JoinFailed(Session& session, const char* op, int code, const char* text) {
    Push(session.id, json{{"ev", "joinFailed"}, {"op", op}, {"code", code}, {"message", text}});
}

// Sixteen hex digits and the terminating null fill the 17 bytes exactly; 255 becomes
// 00000000000000ff. The loop draws again while the name is taken, and the same seed gives the same
// sequence of draws.
std::string RoomRelay::GenerateRoomName() {
    for (;;) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(_names()));
        if (!_rooms.contains(text))
            return text;
    }
}

}  // namespace Tavrin::Services
