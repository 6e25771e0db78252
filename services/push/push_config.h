#pragma once
// The limits, the clock and the token source of the push topic service; tests inject all three.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Tavrin::Services {

struct PushConfig {
    // Seconds since the Unix epoch, as messages are stamped.
    std::function<std::int64_t()> now;
    // Milliseconds on a steady clock, for the idle time-out and the rate limit.
    std::function<std::int64_t()> nowMs;
    // A new device token: random and unguessable on a server.
    std::function<std::string()> newToken;

    std::size_t maxFrameBytes = 2048;
    double messagesPerSecond = 5;
    double messageBurst = 20;
    std::int64_t idleMs = 60'000;
    // How long the last message waits for devices that were not connected when it was sent.
    std::int64_t keepSeconds = 24 * 3600;
};

}  // namespace Tavrin::Services
