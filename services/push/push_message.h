#pragma once
#include <cstdint>
#include <string>

namespace Tavrin::Services {

// One notification sent to every device of the topic: what an operator typed, and when.
struct PushMessage {
    std::int64_t id = 0;
    std::string title;
    std::string body;
    std::string channelId;
    // Seconds since the Unix epoch.
    std::int64_t sentAt = 0;
};

}  // namespace Tavrin::Services
