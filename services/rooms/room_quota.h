#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tavrin::Services {

// The live rooms each player has made, counted across every relay node that shares this quota,
// so that a player cannot make its limit of rooms once on each node by reconnecting until it
// lands elsewhere. Thread-safe: nodes on different threads take and give back.
class RoomQuota {
  public:
    explicit RoomQuota(int perPlayer) : _perPlayer(perPlayer) {}

    // Counts one more room for the player, or false when it has its limit already.
    bool TryTake(const std::string& player);
    // One of the player's rooms has closed.
    void GiveBack(const std::string& player);
    int Held(const std::string& player) const;

  private:
    const int _perPlayer;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, int> _held;
};

}  // namespace Tavrin::Services
