#pragma once
// Ranked reads of one statistic. Order: higher value first; equal values in the order they were
// reached, then by player id. Rank: 1 + the number of players with a strictly higher value, so
// equal values share a rank and the next distinct value skips ("1, 2, 2, 4"). Owned by
// ServerServices.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Services {

class Storage;

class Leaderboard {
public:
    static constexpr int MAX_RESULTS = 100;

    struct Entry {
        std::int64_t rank = 0;
        std::string playerId;
        std::string displayName;
        std::string avatarUrl;
        std::int64_t value = 0;
    };
    struct Page {
        std::int64_t version = 0;
        std::vector<Entry> entries;
    };

    explicit Leaderboard(Storage& storage) : _storage(storage) {}

    Page Get(const std::string& statistic, std::int64_t start, std::int64_t max) const;

private:
    Storage& _storage;
};

}  // namespace Tavrin::Services
