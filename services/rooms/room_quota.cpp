/*
 * Keeps one count per player under a mutex, with an entry in the map only while its count is above
 * zero.
 */
#include "services/rooms/room_quota.h"

namespace Tavrin::Services {

bool RoomQuota::TryTake(const std::string& player) {
    std::lock_guard lock(_mutex);
    int& held = _held[player];
    if (held >= _perPlayer) {
        // With a limit of 0 the lookup above has just inserted this entry, so it goes again.
        if (held == 0)
            _held.erase(player);
        return false;
    }
    ++held;
    return true;
}

void RoomQuota::GiveBack(const std::string& player) {
    std::lock_guard lock(_mutex);
    auto found = _held.find(player);
    if (found != _held.end() && --found->second <= 0)
        _held.erase(found);
}

int RoomQuota::Held(const std::string& player) const {
    std::lock_guard lock(_mutex);
    auto found = _held.find(player);
    return found == _held.end() ? 0 : found->second;
}

}  // namespace Tavrin::Services
