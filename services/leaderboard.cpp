/*
 * Serves pages of a statistic's ranking from an in-memory cache and queries the database when a
 * page is missing, older than a second or overtaken by a write. GetShared checks the arguments,
 * lets one reader claim the query by marking the cache entry under the lock, and runs the query
 * with the lock released; finish then stores the page and wakes the waiters. TryCached only looks.
 * NoteWrite raises the generation counter that a stored page is compared with, so it has to be
 * called after the commit.
 */
#include "services/leaderboard.h"

#include "services/players.h"
#include "services/service_error.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Services {

namespace {
constexpr auto CACHE_LIFETIME = std::chrono::seconds(1);
constexpr std::size_t CACHE_ENTRIES = 256;
}  // namespace

void Leaderboard::NoteWrite() {
    std::lock_guard lock(_cacheMutex);
    ++_generation;
}

std::shared_ptr<const Leaderboard::Page> Leaderboard::GetShared(const std::string& statistic,
                                                                std::int64_t start, std::int64_t max) const {
    if (!Players::IsValidKey(statistic))
        throw ServiceError(ErrorCode::InvalidStatistic, "Unknown statistic.");
    if (start < 0 || start > 10'000'000 || max < 1 || max > MAX_RESULTS)
        throw ServiceError(ErrorCode::InvalidRequest, "start must be 0 or more and max between 1 and 100.");
    // A valid statistic name holds no slash, so the parts cannot run into each other: "Coins/0/10"
    // stands for one page only.
    std::string key = statistic + "/" + std::to_string(start) + "/" + std::to_string(max);
    std::uint64_t generation;
    auto now = std::chrono::steady_clock::now();
    {
        // One reader queries a page at a time; the others wait for its answer, or, when the page
        // has only grown old without a write, keep reading the old one meanwhile. Otherwise every
        // transport thread ran the same query at once each second.
        std::unique_lock lock(_cacheMutex);
        for (;;) {
            // Looked up again in each round: the wait releases the lock, and another reader may
            // have cleared the map meanwhile.
            auto found = _cache.find(key);
            if (found == _cache.end())
                break;
            Cached& cached = found->second;
            bool current = cached.page && cached.generation == _generation;
            if (current && (now - cached.at < CACHE_LIFETIME || cached.refreshing))
                return cached.page;
            // Waiting pays only when the running query began at the present generation. After a
            // write its answer would already be stale, so this reader starts its own.
            if (!cached.refreshing || cached.refreshGeneration != _generation)
                break;
            _refreshed.wait(lock);
            now = std::chrono::steady_clock::now();
        }
        if (_cache.size() >= CACHE_ENTRIES)
            _cache.clear();
        // Read before the query: a write that lands meanwhile makes this result stale at once.
        generation = _generation;
        Cached& cached = _cache[key];
        cached.refreshing = true;
        cached.refreshGeneration = generation;
    }
    auto finish = [&](std::shared_ptr<const Page> page) {
        std::lock_guard lock(_cacheMutex);
        Cached& cached = _cache[key];
        // A query begun at generation 4 may end after one begun at 5. It must not clear the newer
        // reader's flag, and its page must not replace the newer page.
        if (cached.refreshGeneration == generation)
            cached.refreshing = false;
        if (page && (!cached.page || cached.generation <= generation)) {
            cached.page = page;
            cached.generation = generation;
            cached.at = now;
        }
        _refreshed.notify_all();
    };
    std::shared_ptr<const Page> page;
    try {
        page = std::make_shared<const Page>(Query(statistic, start, max));
    } catch (...) {
        // Leaves an older page in place but clears the flag and wakes the waiters, so that one of
        // them can try the query itself.
        finish(nullptr);
        throw;
    }
    finish(page);
    return page;
}

std::shared_ptr<const Leaderboard::Page> Leaderboard::TryCached(const std::string& statistic,
                                                                std::int64_t start, std::int64_t max) const {
    std::string key = statistic + "/" + std::to_string(start) + "/" + std::to_string(max);
    auto now = std::chrono::steady_clock::now();
    std::shared_lock lock(_cacheMutex);
    auto found = _cache.find(key);
    if (found == _cache.end())
        return nullptr;
    const Cached& cached = found->second;
    bool current = cached.page && cached.generation == _generation;
    if (current && (now - cached.at < CACHE_LIFETIME || cached.refreshing))
        return cached.page;
    return nullptr;
}

Leaderboard::Page Leaderboard::Query(const std::string& statistic, std::int64_t start,
                                     std::int64_t max) const {
    Page page;
    _storage.Read([&](StorageTransaction& tx) {
        auto rows = tx.Query(
            "SELECT s.player_id, s.value, p.display_name, p.avatar_url FROM player_statistics s "
            "JOIN players p ON p.player_id = s.player_id WHERE s.name = ? "
            "ORDER BY s.value DESC, s.updated_at ASC, s.player_id ASC LIMIT ? OFFSET ?",
            {statistic, max, start});
        if (rows.empty())
            return;
        std::int64_t firstRank = 1;
        // The first row may tie with players on earlier pages, so its rank is counted. With values
        // 90, 50, 50, 50, 40 and start 2, the page begins at 50 with rank 1 + 1 = 2; the next 50
        // shares it, and 40 gets 2 + 2 + 1 = 5.
        if (start > 0) {
            firstRank = 1 + tx.Query("SELECT COUNT(*) FROM player_statistics WHERE name = ? AND value > ?",
                                     {statistic, rows[0].Int(1)})[0]
                                .Int(0);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Entry entry{0, rows[i].Text(0), rows[i].Text(2), rows[i].Text(3), rows[i].Int(1)};
            if (i == 0)
                entry.rank = firstRank;
            else if (entry.value == page.entries.back().value)
                entry.rank = page.entries.back().rank;
            else
                entry.rank = start + static_cast<std::int64_t>(i) + 1;
            page.entries.push_back(std::move(entry));
        }
    });
    return page;
}

}  // namespace Tavrin::Services
