#pragma once
// The limits and the clock of one chat service. Everything that depends on time reads `nowMs`, so
// tests move time by hand and the idle time-out and the rate limit run without waiting.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Tavrin::Services {

struct ChatConfig {
    // Milliseconds on a steady clock.
    std::function<std::int64_t()> nowMs;

    std::size_t maxFrameBytes = 16 * 1024;
    // The text of one private message.
    std::size_t maxMessageBytes = 4 * 1024;
    // Watched players per client.
    std::size_t maxWatched = 2000;
    // A token bucket per client.
    double messagesPerSecond = 20;
    double messageBurst = 60;
    // A client silent this long (no frame, not even a ping) is taken for gone and shown offline.
    std::int64_t idleMs = 15'000;
};

}  // namespace Tavrin::Services
