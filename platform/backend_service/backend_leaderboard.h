#pragma once
// One page of a leaderboard, best first.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Platform {

struct BackendLeaderboard {
    struct Entry {
        std::int64_t rank = 0;
        std::string playerId;
        std::string displayName;
        std::string avatarUrl;
        std::int64_t value = 0;
    };
    std::int64_t version = 0;
    std::vector<Entry> entries;
};

}  // namespace Tavrin::Platform
