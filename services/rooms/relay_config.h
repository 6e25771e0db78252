#pragma once
// The limits and the clock of one relay node. Everything that depends on time reads `nowMs`, so
// tests move time by hand and the grace time and the rate limit run without waiting.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Tavrin::Services {

struct RelayConfig {
    // Milliseconds on a steady clock.
    std::function<std::int64_t()> nowMs;
    // Seeds the generated room names; a server seeds it from the system's random source.
    std::uint64_t seed = 0;

    std::size_t maxMessageBytes = 64 * 1024;
    // A token bucket per client: this many messages a second, bursts up to `messageBurst`.
    double messagesPerSecond = 200;
    double messageBurst = 400;

    // A dropped client keeps its seat this long.
    std::int64_t graceMs = 20'000;

    // The size of a room made without a maximum, and the largest a room may ask for.
    int roomCapacityLimit = 16;
    std::size_t maxRoomProperties = 256;
    // The room properties as the relay sends them to a joiner, in bytes.
    std::size_t maxRoomPropertyBytes = 16 * 1024;
    // Live rooms that one player has made; a room lives on after its maker leaves.
    int maxRoomsPerPlayer = 4;
    std::size_t maxPlayerProperties = 64;
    // What a room keeps for late joiners; a kept message beyond it is still delivered.
    std::size_t maxKeptMessages = 4096;
    std::size_t maxKeptBytes = 4 << 20;
};

}  // namespace Tavrin::Services
