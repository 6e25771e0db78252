#pragma once
#include <chrono>
#include <string>

namespace Notifications {

// One notification as the game posts it.
struct LocalNotification {
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime = {};
    std::string channelId = {};
};

}  // namespace Notifications
