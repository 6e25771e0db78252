#pragma once
#include <string>

namespace Notifications {

// A local notification channel: how the system groups and rings the game's notifications.
struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;  // 3 default, 4 high
    std::string description;
};

}  // namespace Notifications
