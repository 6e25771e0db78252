/*
 * Finds a page's text under a shared lock and, on a miss, renders it with no lock held, so a long
 * page does not hold up other readers; two threads may then render the same page, and the later
 * one replaces an equal text.
 */
#include "server/leaderboard_body_cache.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace Tavrin::Server {

namespace {
constexpr std::size_t PRUNE_ABOVE = 512;
}

std::string LeaderboardBodyCache::Render(const Page& page) {
    using Json = nlohmann::ordered_json;
    Json entries = Json::array();
    for (const auto& entry : page.entries) {
        entries.push_back({{"rank", entry.rank},
                           {"playerId", entry.playerId},
                           {"displayName", entry.displayName},
                           {"avatarUrl", entry.avatarUrl},
                           {"value", entry.value}});
    }
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
    return Json{{"version", page.version}, {"entries", entries}}.dump(-1, ' ', false,
                                                                      Json::error_handler_t::replace);
}

std::shared_ptr<const std::string> LeaderboardBodyCache::Body(const std::shared_ptr<const Page>& page) {
    {
        std::shared_lock lock(_mutex);
        auto found = _bodies.find(page.get());
        if (found != _bodies.end() && found->second.first.lock() == page)
            return found->second.second;
    }
    auto body = std::make_shared<const std::string>(Render(*page));
    std::lock_guard lock(_mutex);
    // Only entries whose page is gone are dropped, so live pages can keep the map above the limit.
    if (_bodies.size() > PRUNE_ABOVE)
        std::erase_if(_bodies, [](const auto& entry) { return entry.second.first.expired(); });
    _bodies[page.get()] = {page, body};
    return body;
}

}  // namespace Tavrin::Server
