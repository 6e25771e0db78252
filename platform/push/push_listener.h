#pragma once
#include <string>

#include "platform/push/push_notification.h"

namespace Push {

// What the push messaging service reports, on the main thread. Owned by the game (the push
// manager); the service keeps a plain pointer to it.
class PushListener {
  public:
    virtual ~PushListener() = default;
    virtual void OnTokenReceived(const std::string& token) = 0;
    virtual void OnMessageReceived(const PushNotification& notification) = 0;
    // The subscription's connection is gone; subscribing again reconnects.
    virtual void OnDisconnected(const std::string& reason) = 0;
};

}  // namespace Push
