#pragma once
#include <memory>

#include "platform/engine/fwd.h"

class BotLink;

// Where the clients of a tavrin-bots run play: a relay and the server's services inside this
// process on a virtual clock, or a running tavrin-server on real time. Owned by the run, and it
// outlives the clients it connects.
class BotServer {
  public:
    virtual ~BotServer() = default;

    // Gives the world its backend service and makes its link to the room relay.
    virtual std::unique_ptr<BotLink> Connect(Engine::World& world) = 0;
    // Whether the clients step on real time (paced by the run) rather than on a virtual clock.
    virtual bool RealTime() const = 0;
    // Lets what runs beside the clients catch up with a frame of `seconds`.
    virtual void Step(double seconds) = 0;
};
