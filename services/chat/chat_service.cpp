/*
 * Tracks which players are connected, tells mutual friends about each other's status and passes
 * private messages between them. A frame enters through Receive, is admitted or refused by size
 * and rate, and goes through Handle to the method for its operation; answers and events leave
 * through Push into the outbox. Sessions are kept by id, _byPlayer gives a player's current
 * session, and _watchers gives, for a watched player, the ids of the players watching. End stops a
 * session but leaves it in place until Close removes it. Nothing here takes a lock, so calls on
 * one service must not overlap.
 */
#include "services/chat/chat_service.h"

#include "services/chat/chat_protocol.h"
#include "services/realtime_tokens.h"
#include "services/rooms/relay_frame.h"

namespace Tavrin::Services {

using nlohmann::json;
namespace Protocol = ChatProtocol;
using namespace RelayFrame;

// One connection's state. It begins unauthenticated, gains a player in OnConnect and loses that
// standing in Forget, whichever of End and Close comes first.
struct ChatService::Session {
    Session(SessionId id, MessageRateLimiter limiter, std::int64_t now)
        : id(id), limiter(limiter), lastSeenMs(now) {}
    SessionId id = 0;
    bool authenticated = false;
    // Once set, it stays set: incoming frames are ignored and nothing more is pushed.
    bool ended = false;
    std::string playerId;
    // Stays offline after connecting until the client sends a status of its own.
    int status = Protocol::OFFLINE;
    // The list as last read, at connecting, at addFriends or when TellNewFriends refreshes it; it
    // may lag behind the stored friendships in between.
    std::unordered_set<std::string> friends;
    // The ids the client asked about, friends or not. _watchers holds the same relation the other
    // way round, and the two must change together.
    std::unordered_set<std::string> watched;
    MessageRateLimiter limiter;
    std::int64_t lastSeenMs = 0;
};

ChatService::ChatService(const RealtimeTokens& tokens, FriendsLookup friends, ChatConfig config)
    : _tokens(tokens), _friends(std::move(friends)), _config(std::move(config)) {}

ChatService::~ChatService() = default;

ChatService::SessionId ChatService::Open() {
    const SessionId id = _nextSession++;
    const std::int64_t now = Now();
    _sessions.emplace(id,
                      std::make_unique<Session>(
                          id, MessageRateLimiter(_config.messagesPerSecond, _config.messageBurst, now), now));
    return id;
}

ChatService::Session* ChatService::FindSession(SessionId id) {
    auto found = _sessions.find(id);
    return found == _sessions.end() ? nullptr : found->second.get();
}

// Goes through _byPlayer, from which Forget removes a session that has ended, so a player who was
// timed out or replaced counts as offline even before Close.
const ChatService::Session* ChatService::SessionOf(const std::string& player) const {
    auto found = _byPlayer.find(player);
    if (found == _byPlayer.end())
        return nullptr;
    auto session = _sessions.find(found->second);
    return session == _sessions.end() ? nullptr : session->second.get();
}

void ChatService::Receive(SessionId id, std::string_view frame) {
    Session* session = FindSession(id);
    if (!session || session->ended)
        return;
    // Set before the frame is judged, so a refused frame also counts as a sign of life.
    session->lastSeenMs = Now();
    Admission admitted = Admit(frame, _config.maxFrameBytes, session->limiter, Now());
    // Without a message the frame was refused, and the admission says whether that costs the
    // connection or only earns an error.
    if (!admitted.message)
        return admitted.ends ? End(*session, admitted.code, admitted.text)
                             : Error(*session, admitted.code, admitted.text);
    try {
        Handle(*session, *admitted.message);
    } catch (const json::exception& error) {
        // A field of an unexpected JSON type throws out of the handler; the client gets an error
        // and stays connected.
        Error(*session, "BadMessage", error.what());
    }
}

void ChatService::Handle(Session& session, const json& message) {
    const std::string& op = message["op"].get_ref<const std::string&>();
    // Must come before the check for authentication, being the one operation open to a client that
    // has not connected.
    if (op == "connect")
        return OnConnect(session, message);
    if (!session.authenticated)
        return Error(session, "NotConnected", "Connect first");
    if (op == "ping")
        return Push(session.id, json{{"ev", "pong"}});
    if (op == "addFriends")
        return OnAddFriends(session, message);
    if (op == "status")
        return OnStatus(session, message);
    if (op == "send")
        return OnSend(session, message);
    Error(session, "UnknownOperation", "Unknown operation " + op.substr(0, MAX_TEXT));
}

// A malformed request gets an error and may be tried again, while a bad token ends the session.
// The token is verified before an older session is looked for, so only its rightful holder can
// replace a player's connection.
void ChatService::OnConnect(Session& session, const json& message) {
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

    // One connection per player: the older one may not have noticed yet that it is dead.
    if (auto older = _byPlayer.find(*player); older != _byPlayer.end())
        if (Session* other = FindSession(older->second); other && !other->ended)
            End(*other, Protocol::REPLACED, "The player connected again");

    // By now the older session's End has dropped its _byPlayer entry and its watches. That must
    // come first, because watches are filed by player id and a later clean-up would remove the new
    // session's as well.
    session.authenticated = true;
    session.playerId = *player;
    _byPlayer[session.playerId] = session.id;
    LoadFriends(session);
    Push(session.id, json{{"ev", "connected"}, {"user", session.playerId}});
}

void ChatService::LoadFriends(Session& session) {
    session.friends.clear();
    for (auto& id : _friends(session.playerId))
        session.friends.insert(std::move(id));
}

// Friendship has to be mutual for a status to be shown: the watcher must list the player and, if
// the player is online, be listed in return.
bool ChatService::MaySee(const Session& watcher, const std::string& player) const {
    if (player == watcher.playerId)
        return true;
    if (!watcher.friends.contains(player))
        return false;
    const Session* other = SessionOf(player);
    // An offline friend's own list is not at hand; showing it offline tells nothing.
    return !other || other->friends.contains(watcher.playerId);
}

int ChatService::StatusOf(const std::string& player) const {
    const Session* session = SessionOf(player);
    return session ? session->status : Protocol::OFFLINE;
}

void ChatService::OnAddFriends(Session& session, const json& message) {
    auto users = message.find("users");
    if (users == message.end() || !users->is_array())
        return Error(session, "BadMessage", "addFriends needs a list of users");
    // The whole list is checked before anything changes, so one bad id leaves the session as it
    // was.
    std::vector<std::string> ids;
    for (const auto& user : *users) {
        if (!user.is_string() || user.get_ref<const std::string&>().empty() ||
            user.get_ref<const std::string&>().size() > MAX_TEXT)
            return Error(session, "BadMessage", "A user is a player id");
        ids.push_back(user.get<std::string>());
    }
    // Ids already watched cost nothing. With 1999 watched and the default limit of 2000, two new
    // ids would make 2001, and the whole request is refused.
    std::size_t added = 0;
    for (const auto& id : ids)
        added += !session.watched.contains(id);
    if (session.watched.size() + added > _config.maxWatched)
        return Error(session, "TooManyFriends", "At most " + std::to_string(_config.maxWatched) + " friends");
    // Both lists must be fresh before MaySee is asked below: this call rereads the player's own,
    // and TellNewFriends rereads those of online friends that do not name the player yet.
    LoadFriends(session);
    TellNewFriends(session);
    for (const auto& id : ids) {
        // Watched even when the status may not be seen yet, so that Announce reaches this client
        // once the friendship is mutual. Until then the client is told nothing about that id.
        session.watched.insert(id);
        _watchers[id].insert(session.playerId);
        if (MaySee(session, id))
            Push(session.id, json{{"ev", "status"}, {"user", id}, {"status", StatusOf(id)}});
    }
    // Friends accepted since they registered learn this player's status now.
    Announce(session, session.status);
}

void ChatService::TellNewFriends(Session& session) {
    // A friend request accepted by this player: the asker, online, would otherwise only learn of
    // it at its next look at the friends list. Its list is read again and, now that the friendship
    // is mutual, it gets this player's status unasked, the cue to fetch its friends.
    for (const auto& id : session.friends) {
        const Session* found = id == session.playerId ? nullptr : SessionOf(id);
        // A friend whose list already names this player has nothing to learn, which keeps the cue
        // from being repeated at each addFriends.
        if (!found || found->friends.contains(session.playerId))
            continue;
        Session* other = FindSession(found->id);
        if (!other || other->ended)
            continue;
        LoadFriends(*other);
        // If the fresh list still lacks this player, the friendship is one-sided and nothing is
        // sent.
        if (other->friends.contains(session.playerId))
            Push(other->id, json{{"ev", "status"}, {"user", session.playerId}, {"status", session.status}});
    }
}

void ChatService::OnStatus(Session& session, const json& message) {
    auto status = Int(message, "status");
    if (!status || *status < Protocol::OFFLINE || *status > Protocol::HIGHEST_STATUS)
        return Error(session, "BadMessage", "status needs a status from 0 to 3");
    // Stored before announcing, so that a friend who starts watching later is given the same
    // status.
    session.status = *status;
    Announce(session, *status);
}

// The status is a parameter because Forget announces offline while the session still holds its
// last status. A watcher gets it only if its session is live, it watches this player and the
// friendship is mutual; a player watching itself needs no friendship.
void ChatService::Announce(const Session& session, int status) {
    auto watchers = _watchers.find(session.playerId);
    if (watchers == _watchers.end())
        return;
    Frame frame;
    for (const auto& watcherId : watchers->second) {
        auto found = _byPlayer.find(watcherId);
        if (found == _byPlayer.end())
            continue;
        Session* watcher = FindSession(found->second);
        if (!watcher || watcher->ended || !watcher->watched.contains(session.playerId))
            continue;
        if (watcher->playerId != session.playerId &&
            !(watcher->friends.contains(session.playerId) && session.friends.contains(watcher->playerId)))
            continue;
        // Built at the first watcher who may see it and reused for the rest, so an announcement
        // that reaches nobody costs no serialising.
        if (!frame)
            frame = Serialise(json{{"ev", "status"}, {"user", session.playerId}, {"status", status}});
        Push(watcher->id, frame);
    }
}

void ChatService::OnSend(Session& session, const json& message) {
    auto to = Text(message, "to");
    auto text = Text(message, "message", _config.maxMessageBytes);
    if (!to || to->empty())
        return Error(session, "BadMessage", "send needs a target player id");
    if (!text)
        return Error(session, "BadMessage",
                     "send needs a message of at most " + std::to_string(_config.maxMessageBytes) + " bytes");
    auto refuse = [&](const char* code, const std::string& why) {
        Push(session.id, json{{"ev", "error"}, {"error", code}, {"errorMessage", why}, {"to", *to}});
    };
    // Friendship is checked before presence, so a message to somebody outside the sender's list
    // does not reveal whether that player is online.
    if (!session.friends.contains(*to))
        return refuse(Protocol::NOT_A_FRIEND, "Messages go to friends only");
    const Session* target = SessionOf(*to);
    if (!target)
        return refuse(Protocol::USER_OFFLINE, "That player is offline");
    if (!target->friends.contains(session.playerId))
        return refuse(Protocol::NOT_A_FRIEND, "Messages go to friends only");
    Frame frame =
        Serialise(json{{"ev", "message"}, {"from", session.playerId}, {"to", *to}, {"message", *text}});
    Push(target->id, frame);
    Push(session.id, frame);
}

// Removes the session for good; an unknown id is ignored. The outbox is cleared last, because
// Forget may still push an offline status to this very session when it watches itself.
void ChatService::Close(SessionId id) {
    Session* session = FindSession(id);
    if (!session)
        return;
    Forget(*session);
    _sessions.erase(id);
    _outbox.Forget(id);
}

// Has to be called regularly, since silence is noticed nowhere else. With the default of 15000 ms
// a client silent for exactly that long stays and one silent for 15001 ms is ended. End erases
// nothing from _sessions, so the loop may go on.
void ChatService::Tick() {
    const std::int64_t now = Now();
    for (auto& [id, session] : _sessions)
        if (!session->ended && now - session->lastSeenMs > _config.idleMs)
            End(*session, Protocol::TIMED_OUT,
                "No message for " + std::to_string(_config.idleMs / 1000) + " s");
}

void ChatService::End(Session& session, const char* reason, const std::string& text) {
    if (session.ended)
        return;
    // Pushed before the flag is set, because Push drops frames for an ended session. The flag in
    // turn precedes Forget, so that the offline announcement does not follow this last frame.
    Push(session.id, json{{"ev", "disconnected"}, {"reason", reason}, {"message", text}});
    session.ended = true;
    Forget(session);
}

// Undoes what OnConnect and OnAddFriends registered. Clearing the authenticated flag makes a
// second call do nothing, as when Close follows End.
void ChatService::Forget(Session& session) {
    if (!session.authenticated)
        return;
    auto found = _byPlayer.find(session.playerId);
    const bool current = found != _byPlayer.end() && found->second == session.id;
    if (current) {
        // Watchers who were last told offline are not told again.
        if (session.status != Protocol::OFFLINE)
            Announce(session, Protocol::OFFLINE);
        _byPlayer.erase(found);
    }
    for (const auto& id : session.watched) {
        auto watchers = _watchers.find(id);
        if (watchers == _watchers.end())
            continue;
        watchers->second.erase(session.playerId);
        // A set left empty is erased, so _watchers does not keep an entry for each id that was
        // ever watched.
        if (watchers->second.empty())
            _watchers.erase(watchers);
    }
    session.watched.clear();
    session.authenticated = false;
}

bool ChatService::Ended(SessionId id) const {
    auto found = _sessions.find(id);
    // An id that is unknown or already closed counts as ended, so a caller can stop on either.
    return found == _sessions.end() || found->second->ended;
}

// The one way into the outbox: frames for a session that is gone or ended are dropped here, so
// callers need not check first.
void ChatService::Push(SessionId id, Frame frame) {
    if (Session* session = FindSession(id); session && !session->ended)
        _outbox.Push(id, std::move(frame));
}

void ChatService::Push(SessionId id, const json& event) {
    Push(id, Serialise(event));
}

void ChatService::Error(Session& session, const std::string& code, const std::string& text) {
    Push(session.id, json{{"ev", "error"}, {"error", code}, {"errorMessage", text}});
}

}  // namespace Tavrin::Services
