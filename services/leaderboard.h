#pragma once
// Ranked reads of one statistic. Order: higher value first; equal values in the order they were
// reached, then by player id. Rank: 1 + the number of players with a strictly higher value, so
// equal values share a rank and the next distinct value skips ("1, 2, 2, 4"). Pages are cached
// until the next statistics write through this server, and for about a second (a second and one
// query while a reader renews it), which bounds how stale a page can be when other servers share
// the database. Owned by ServerServices; used from every transport thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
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

    Page Get(const std::string& statistic, std::int64_t start, std::int64_t max) const {
        return *GetShared(statistic, start, max);
    }
    // The same page as long as it is cached, so that callers can keep what they made of it.
    std::shared_ptr<const Page> GetShared(const std::string& statistic, std::int64_t start,
                                          std::int64_t max) const;
    // The page when it is cached and current, without waiting or reading the database; else null.
    std::shared_ptr<const Page> TryCached(const std::string& statistic, std::int64_t start,
                                          std::int64_t max) const;
    // Called after every committed statistics write.
    void NoteWrite();

  private:
    Page Query(const std::string& statistic, std::int64_t start, std::int64_t max) const;

    struct Cached {
        std::shared_ptr<const Page> page;
        std::uint64_t generation = 0;
        std::chrono::steady_clock::time_point at;
        // A reader is querying the page as of `refreshGeneration`.
        bool refreshing = false;
        std::uint64_t refreshGeneration = 0;
    };

    Storage& _storage;
    // Shared by the reads of a current page, the most of them; held alone to change the cache.
    mutable std::shared_mutex _cacheMutex;
    mutable std::unordered_map<std::string, Cached> _cache;
    mutable std::condition_variable_any _refreshed;
    std::uint64_t _generation = 0;
};

}  // namespace Tavrin::Services
