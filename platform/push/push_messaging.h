#pragma once
#include <functional>
#include <string>

namespace Push {

class PushListener;

// The push messaging service: the device subscribes to a topic with its token (empty asks the
// service for one); tokens and messages reach the listener on the main thread, from the world's
// main queue. A world service, set by the client or a test.
class PushMessaging {
  public:
    virtual ~PushMessaging() = default;

    virtual void SetListener(PushListener* listener) = 0;
    // Checks what the service needs; `done(true)` when it can be used.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void Subscribe(const std::string& topic, const std::string& token) = 0;
    virtual void Unsubscribe() = 0;
};

}  // namespace Push
