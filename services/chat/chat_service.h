#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/chat/chat_config.h"
#include "services/rooms/message_rate_limiter.h"
#include "services/session_outbox.h"

namespace Tavrin::Services {

class RealtimeTokens;

// Presence and private messages as frames in and frames out (the wire format is in
// chat_protocol.h): a transport opens a session per connection, hands it every frame the client
// sends and writes back what TakeOutgoing gives. The service checks the realtime token, stamps
// the sender on every message, and reports a player's status only to its mutual friends. It opens
// no socket and keeps no process-wide state; one thread at a time may call it. Owned by the
// transport (or the in-process chat hub).
class ChatService {
  public:
    using SessionId = SessionOutbox::SessionId;
    using Frame = SessionOutbox::Frame;
    // The ids on a player's friends list (as the backend returns it); called on connect and on
    // every friends registration, so a friend accepted meanwhile is seen.
    using FriendsLookup = std::function<std::vector<std::string>(const std::string& playerId)>;

    ChatService(const RealtimeTokens& tokens, FriendsLookup friends, ChatConfig config);
    ~ChatService();

    SessionId Open();
    void Receive(SessionId session, std::string_view frame);
    // The connection is gone: the player shows offline at once.
    void Close(SessionId session);
    // Ends the sessions silent for longer than the idle time.
    void Tick();

    std::vector<Frame> TakeOutgoing(SessionId session) { return _outbox.Take(session); }
    // The sessions with frames waiting, each once, since the last call.
    std::vector<SessionId> TakeReady() { return _outbox.TakeReady(); }
    // True once the service has ended the session (its last frame says why).
    bool Ended(SessionId session) const;

    std::size_t OnlineCount() const { return _byPlayer.size(); }

  private:
    struct Session;

    void Handle(Session& session, const nlohmann::json& message);
    void OnConnect(Session& session, const nlohmann::json& message);
    void OnAddFriends(Session& session, const nlohmann::json& message);
    void OnStatus(Session& session, const nlohmann::json& message);
    void OnSend(Session& session, const nlohmann::json& message);

    void LoadFriends(Session& session);
    // The online players that became this player's mutual friends since their own registration.
    void TellNewFriends(Session& session);
    // Whether `watcher` may see `player`'s status: oneself, or friends on both lists.
    bool MaySee(const Session& watcher, const std::string& player) const;
    int StatusOf(const std::string& player) const;
    // Tells every watcher of the session's player that may see it.
    void Announce(const Session& session, int status);
    void End(Session& session, const char* reason, const std::string& text);
    // The session no longer stands for its player: it shows offline and watches nobody.
    void Forget(Session& session);

    Session* FindSession(SessionId id);
    const Session* SessionOf(const std::string& player) const;
    void Push(SessionId id, Frame frame);
    void Push(SessionId id, const nlohmann::json& event);
    void Error(Session& session, const std::string& code, const std::string& text);
    std::int64_t Now() const { return _config.nowMs(); }

    const RealtimeTokens& _tokens;
    FriendsLookup _friends;
    ChatConfig _config;
    SessionId _nextSession = 1;
    std::unordered_map<SessionId, std::unique_ptr<Session>> _sessions;
    SessionOutbox _outbox;
    std::unordered_map<std::string, SessionId> _byPlayer;
    // Who watches each player: the watchers' player ids.
    std::unordered_map<std::string, std::unordered_set<std::string>> _watchers;
};

}  // namespace Tavrin::Services
