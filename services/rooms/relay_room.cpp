/*
 * Holds the state of one room and keeps its parts consistent. Members are keyed by player number,
 * objects by view, and kept messages refer to a view, so removing an object also drops its
 * messages. `_keptBytes` equals the summed size of the kept frames; Keep adds to it and EraseKept
 * subtracts. A master of 0 means none, and choosing a successor is left to the caller.
 */
#include "services/rooms/relay_room.h"

#include <algorithm>

namespace Tavrin::Services {

bool RelayRoom::MatchesRandomJoin(const std::string& version, const nlohmann::json& expected,
                                  int maxPlayers) const {
    if (version != _version || !open || !visible || Full() || (maxPlayers != 0 && maxPlayers != _maxPlayers))
        return false;
    for (const auto& [key, value] : expected.items()) {
        auto held = props.find(key);
        // A property that the room holds but does not list for the lobby fails the match, even
        // with an equal value.
        if (!lobbyKeys.contains(key) || held == props.end() || *held != value)
            return false;
    }
    return true;
}

RelayRoom::Player& RelayRoom::Add(std::string playerId, std::string name, nlohmann::json props,
                                  SessionId session) {
    // Numbers are never given twice in a room, so a late message of a leaver cannot be taken
    // for a newcomer's.
    const int actor = _nextActor++;
    Player& player = _players[actor];
    player.actor = actor;
    player.playerId = std::move(playerId);
    player.name = std::move(name);
    player.props = std::move(props);
    player.session = session;
    // Applies to the first member, and to a newcomer who arrives after Remove has cleared the
    // master.
    if (_master == 0)
        _master = actor;
    return player;
}

// Neither the member's objects nor a new master are handled here; see RemoveObjectsOf,
// NextActiveAfter and SetMaster.
void RelayRoom::Remove(int actor) {
    _players.erase(actor);
    if (_master == actor)
        _master = 0;
}

RelayRoom::Player* RelayRoom::Find(int actor) {
    auto found = _players.find(actor);
    return found == _players.end() ? nullptr : &found->second;
}

// `actor` need not be in the room any more. With members 1, 2 (dropped) and 4, the one after 1 is
// 4 and the one after 4 is 1. The search stops short of `actor` itself, so a sole active member
// gets 0.
int RelayRoom::NextActiveAfter(int actor) const {
    for (auto it = _players.upper_bound(actor); it != _players.end(); ++it)
        if (it->second.Active())
            return it->first;
    for (auto it = _players.begin(); it != _players.end() && it->first < actor; ++it)
        if (it->second.Active())
            return it->first;
    return 0;
}

bool RelayRoom::AddObject(int view, int owner, std::string templateName) {
    // A view already in use keeps its object, and the result is false.
    return _objects.emplace(view, Object{owner, std::move(templateName)}).second;
}

bool RelayRoom::RemoveObject(int view) {
    if (_objects.erase(view) == 0)
        return false;
    DropKeptOf(view);
    return true;
}

std::vector<int> RelayRoom::RemoveObjectsOf(int owner) {
    std::vector<int> views;
    for (auto it = _objects.begin(); it != _objects.end();) {
        if (it->second.owner == owner) {
            views.push_back(it->first);
            // Erasing returns the next element, so the walk goes on without touching a dead
            // iterator.
            it = _objects.erase(it);
        } else {
            ++it;
        }
    }
    for (int view : views)
        DropKeptOf(view);
    return views;
}

bool RelayRoom::Keep(int view, const std::string& name, bool carriesValue, Frame frame, std::size_t maxCount,
                     std::size_t maxBytes) {
    // Runs before the limits are tested, so the old frame's space is free for the new one: at 100
    // of 120 bytes, a 110-byte frame can replace the 100-byte one. The earlier value is gone even
    // when the new one is refused.
    if (carriesValue)
        EraseKept([&](const Kept& kept) { return kept.view == view && kept.name == name; });
    if (_kept.size() >= maxCount || _keptBytes + frame->size() > maxBytes)
        return false;
    // The size has to be read before the frame is moved away.
    _keptBytes += frame->size();
    _kept.push_back({view, name, std::move(frame)});
    return true;
}

void RelayRoom::DropKeptOf(int view) {
    EraseKept([view](const Kept& kept) { return kept.view == view; });
}

template <class Predicate>
void RelayRoom::EraseKept(Predicate predicate) {
    // Each element is tested once, so its bytes are subtracted once. The remaining messages keep
    // their order, oldest first.
    std::erase_if(_kept, [&](const Kept& kept) {
        if (!predicate(kept))
            return false;
        _keptBytes -= kept.frame->size();
        return true;
    });
}

}  // namespace Tavrin::Services
