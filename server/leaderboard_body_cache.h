#pragma once
// Leaderboard answers as sent, kept per cached page: a page read thousands of times a second is
// rendered to JSON once. Owned by ApiRouter; used from every transport thread.

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "services/leaderboard.h"

namespace Tavrin::Server {

class LeaderboardBodyCache {
  public:
    using Page = Services::Leaderboard::Page;

    std::shared_ptr<const std::string> Body(const std::shared_ptr<const Page>& page);

  private:
    static std::string Render(const Page& page);

    std::shared_mutex _mutex;
    // The weak pointer tells a page from a later one at the same address.
    std::unordered_map<const Page*, std::pair<std::weak_ptr<const Page>, std::shared_ptr<const std::string>>>
        _bodies;
};

}  // namespace Tavrin::Server
