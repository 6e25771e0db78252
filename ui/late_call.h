#pragma once
// A deferred call: waits until a condition holds (checked at once inside Call, then once per
// frame, with no time-out), runs the finishing step, and removes itself. Its task runs on the
// host object, so it stops, without finishing, when the host is deactivated or destroyed.

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/fwd.h"

class LateCall : public Engine::Component {
  public:
    using Condition = std::function<bool()>;

    // On a live host, adds a LateCall to it; otherwise makes an object "LateCall" that it owns
    // in the world.
    static LateCall* Create(Engine::World& world, Engine::GameObject* host);
    // The same in the host's world; without a live host, in the world whose frame, scene load or
    // Scope runs on this thread (InvalidOperation "No world is current" when there is none).
    static LateCall* Create(Engine::GameObject* host);

    void Call(Condition condition, std::function<void()> onFinished);
    // Stops the wait and finishes without a callback.
    void Cancel();
    // Runs onFinished if present, then destroys the owned host object, or only this component.
    void CompleteAndDestroy(std::function<void()> onFinished);

    bool OwnsHost() const { return _ownsHost; }

  private:
    Engine::Task Wait(Condition condition, std::function<void()> onFinished);
    bool _ownsHost = false;
};
