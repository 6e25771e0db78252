#pragma once
#include <string>

namespace Push {

// The notification part of a push message.
struct PushNotification {
    std::string title;
    std::string body;
    // The local channel to post it on; empty when the sender named none.
    std::string channelId;
};

}  // namespace Push
