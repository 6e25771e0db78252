#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/session_outbox.h"

namespace Tavrin::Services {

// One room on a relay node, owned by the RoomRelay: its members by player number, the master
// client, the room properties, the networked objects and the kept messages. It knows nothing of
// sessions or the wire; the relay routes frames and calls it to change the room.
class RelayRoom {
  public:
    using SessionId = SessionOutbox::SessionId;
    using Frame = SessionOutbox::Frame;

    struct Player {
        int actor = 0;
        std::string playerId;
        std::string name;
        nlohmann::json props = nlohmann::json::object();
        SessionId session = 0;  // 0 while dropped
        std::int64_t dropDeadlineMs = 0;
        bool Active() const { return session != 0; }
    };
    struct Object {
        int owner = 0;
        std::string templateName;
    };
    struct Kept {
        int view = 0;
        std::string name;
        Frame frame;  // the "message" frame as every late joiner receives it
    };

    RelayRoom(std::string name, std::string version, int maxPlayers) noexcept
        : _name(std::move(name)), _version(std::move(version)), _maxPlayers(maxPlayers) {}

    const std::string& Name() const { return _name; }
    const std::string& Version() const { return _version; }
    int MaxPlayers() const { return _maxPlayers; }
    bool open = true;
    bool visible = true;
    // The player who made the room.
    std::string maker;
    std::set<std::string, std::less<>> lobbyKeys;
    nlohmann::json props = nlohmann::json::object();

    // Open, visible, of that version, with a free place, of that size (0: any), and holding the
    // expected values in properties the lobby lists.
    bool MatchesRandomJoin(const std::string& version, const nlohmann::json& expected, int maxPlayers) const;

    // --- members (a dropped member keeps its place)
    bool Full() const { return static_cast<int>(_players.size()) >= _maxPlayers; }
    bool Empty() const { return _players.empty(); }
    Player& Add(std::string playerId, std::string name, nlohmann::json props, SessionId session);
    void Remove(int actor);
    Player* Find(int actor);
    const std::map<int, Player>& Players() const { return _players; }
    std::map<int, Player>& Players() { return _players; }
    int Master() const { return _master; }
    void SetMaster(int actor) { _master = actor; }
    // The next active member after `actor` in player-number order (wrapping), or 0.
    int NextActiveAfter(int actor) const;

    // --- networked objects
    const std::map<int, Object>& Objects() const { return _objects; }
    bool AddObject(int view, int owner, std::string templateName);
    bool RemoveObject(int view);
    // Removes the objects of a member with their kept messages; returns their views.
    std::vector<int> RemoveObjectsOf(int owner);

    // --- kept messages
    // A message with arguments replaces the earlier kept message of the same object and name.
    // False when the buffer would hold more messages or bytes than allowed.
    bool Keep(int view, const std::string& name, bool carriesValue, Frame frame, std::size_t maxCount,
              std::size_t maxBytes);
    const std::vector<Kept>& KeptMessages() const { return _kept; }

  private:
    void DropKeptOf(int view);
    template <class Predicate>
    void EraseKept(Predicate predicate);

    std::string _name;
    std::string _version;
    int _maxPlayers;
    std::map<int, Player> _players;
    int _master = 0;
    int _nextActor = 1;
    std::map<int, Object> _objects;
    std::vector<Kept> _kept;
    std::size_t _keptBytes = 0;
};

}  // namespace Tavrin::Services
