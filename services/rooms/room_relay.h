#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/rooms/message_rate_limiter.h"
#include "services/rooms/relay_config.h"
#include "services/rooms/relay_room.h"
#include "services/rooms/room_quota.h"
#include "services/session_outbox.h"

namespace Tavrin::Services {

class RealtimeTokens;
struct SendRequest;

// The rooms of one relay node as frames in and frames out (the wire format is in
// relay_protocol.h): a transport opens a session per connection, hands it every frame the client
// sends and writes back what TakeOutgoing gives. The relay checks the realtime token, stamps the
// sender on everything it passes on, keeps room state for late joiners and holds a dropped
// client's seat for the grace time. It opens no socket and keeps no process-wide state; one
// thread at a time may call it. Owned by the transport (or the in-process room hub).
class RoomRelay {
  public:
    using SessionId = RelayRoom::SessionId;
    using Frame = RelayRoom::Frame;

    // `quota`: shared by the nodes of one server, so that the rooms a player makes are counted
    // across all of them; without one the relay counts on its own.
    RoomRelay(const RealtimeTokens& tokens, RelayConfig config, std::shared_ptr<RoomQuota> quota = nullptr);
    ~RoomRelay();

    SessionId Open();
    void Receive(SessionId session, std::string_view frame);
    // The connection is gone: a member of a room keeps its seat for the grace time.
    void Close(SessionId session);
    // Ends the grace time of the clients dropped longer ago than it.
    void Tick();

    // The client sent a frame larger than the transport reads: ended as if the relay had read it.
    void RefuseOversized(SessionId session);

    // --- moving a client between relay nodes of one process (a transport with several nodes
    // keeps each room on one node and moves a client to the node of the room it asks for)
    struct LobbyClient {
        std::string playerId;
        std::string version;
        std::string name;
        nlohmann::json props;
    };
    // The authenticated client in the lobby of this node, or nothing when it is elsewhere (not
    // connected, in a room, ended).
    std::optional<LobbyClient> LobbyClientOf(SessionId session) const;
    bool Authenticated(SessionId session) const;
    // Forgets a lobby client that moves to another node, without a departure.
    void Release(SessionId session);
    // Opens a session for a client that comes from another node's lobby.
    SessionId Adopt(const LobbyClient& client);
    // Whether this node holds a live session or a seat in its grace time for the player.
    bool Knows(const std::string& playerId) const;
    // Whether a random join of a client of that version would find a room here.
    bool HasRandomMatch(const std::string& version, const nlohmann::json& expected, int maxPlayers) const;
    std::size_t SessionCount() const { return _sessions.size(); }

    std::vector<Frame> TakeOutgoing(SessionId session) { return _outbox.Take(session); }
    // The sessions with frames waiting, each once, since the last call.
    std::vector<SessionId> TakeReady() { return _outbox.TakeReady(); }
    // Both at once, without a list: visit(session, frames) for each session with frames waiting.
    template <class Visit>
    void DrainOutgoing(Visit&& visit) {
        _outbox.Drain(std::forward<Visit>(visit));
    }
    // True once the relay has ended the session (its last frame says why); the transport sends
    // what is left and closes.
    bool Ended(SessionId session) const;

    std::size_t RoomCount() const { return _rooms.size(); }
    const RelayRoom* FindRoom(std::string_view name) const;

  private:
    struct Session;

    void Handle(Session& session, const nlohmann::json& message);
    void OnConnect(Session& session, const nlohmann::json& message);
    void OnSetName(Session& session, const nlohmann::json& message);
    void OnSetPlayer(Session& session, const nlohmann::json& message);
    RelayRoom* RandomMatch(const std::string& version, const nlohmann::json& expected, int maxPlayers) const;
    void OnJoinRandom(Session& session, const nlohmann::json& message);
    void OnJoinRandomOrCreate(Session& session, const nlohmann::json& message);
    void OnJoin(Session& session, const nlohmann::json& message);
    void OnCreate(Session& session, const nlohmann::json& message);
    void OnSetRoom(Session& session, const nlohmann::json& message);
    void OnInstantiate(Session& session, const nlohmann::json& message);
    void OnDestroy(Session& session, const nlohmann::json& message);
    void OnSend(Session& session, const nlohmann::json& message);
    // `valid`: the request has a view, a name and arguments the relay passes on.
    void OnSend(Session& session, const SendRequest& request, bool valid = true);

    void Enter(Session& session, RelayRoom& room, bool created);
    void SendJoined(Session& session, RelayRoom& room, bool created, bool resumed);
    void Resume(Session& session, RelayRoom& room, RelayRoom::Player& player);
    // The departure rules: objects and their kept messages go, the master passes on, an empty
    // room closes.
    void Depart(RelayRoom& room, int actor);
    void HandMasterOn(RelayRoom& room, int from);
    // Ends the session: a member of a room departs at once.
    void End(Session& session, const char* reason, const std::string& text);
    void LeaveRoom(Session& session);
    // The seat waits for the grace time.
    void Drop(Session& session);
    // The session no longer stands for its player.
    void Forget(const Session& session);

    Session* FindSession(SessionId id);
    RelayRoom* RoomOf(const Session& session);
    RelayRoom::Player* PlayerOf(const Session& session);
    void Push(SessionId id, Frame frame);
    void Push(SessionId id, const nlohmann::json& event);
    // To every active member but `except`.
    void Broadcast(RelayRoom& room, const Frame& frame, int except = 0);
    void Broadcast(RelayRoom& room, const nlohmann::json& event, int except = 0);
    void Error(Session& session, const std::string& code, const std::string& text);
    void JoinFailed(Session& session, const char* op, int code, const char* text);
    std::string GenerateRoomName();
    std::int64_t Now() const { return _config.nowMs(); }

    const RealtimeTokens& _tokens;
    RelayConfig _config;
    std::mt19937_64 _names;
    SessionId _nextSession = 1;
    std::unordered_map<SessionId, std::unique_ptr<Session>> _sessions;
    SessionOutbox _outbox;
    // Ordered by name, and by making order for random joins.
    std::map<std::string, std::unique_ptr<RelayRoom>, std::less<>> _rooms;
    std::vector<RelayRoom*> _roomOrder;
    // The live connection of each player, and the seats of dropped players in their grace time.
    std::unordered_map<std::string, SessionId> _byPlayer;
    struct HeldSeat {
        std::string room;
        int actor = 0;
    };
    std::unordered_multimap<std::string, HeldSeat> _held;
    // The live rooms each player has made.
    std::shared_ptr<RoomQuota> _quota;
};

}  // namespace Tavrin::Services
