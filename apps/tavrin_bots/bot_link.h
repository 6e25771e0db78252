#pragma once
#include <memory>

namespace Rooms {
class RoomService;
}

// How one bot client reaches the game's server: the room service its world plays over, and a
// link that can break as a lost network breaks it. Made by the run's BotServer; owned by the
// client it serves.
class BotLink {
  public:
    virtual ~BotLink() = default;

    virtual std::shared_ptr<Rooms::RoomService> Rooms() const = 0;
    // The link breaks as in a crash; the relay holds the seat for its grace time.
    virtual void Break() = 0;
    // A new link into the held seat. A link that comes back by itself after Break ignores it.
    virtual void Return() = 0;
    // Whether Break is followed by a return without a call to Return.
    virtual bool ReturnsByItself() const = 0;
};
