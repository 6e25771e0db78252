/*
 * Turns backend rows into Game::User lists, keeping the backend's order. Both coroutines follow
 * one path: without a service they await the manager's offline answer and return it with an empty
 * list, otherwise they await a single request and return its error, or the converted rows.
 */
#include "backend/user_lists.h"

#include "backend/backend_manager.h"

Engine::SubTask<UserLists::Users> UserLists::Leaderboard(std::string statistic) {
    BackendManager& m = _manager;
    if (!m.Service()) {
        auto offline = co_await m.OfflineAnswer();
        co_return Users{offline, {}};
    }
    auto board = co_await m.Backend().GetLeaderboard(statistic, 0, 100);
    if (board.error)
        co_return Users{board.error, {}};
    Users users;
    for (const auto& entry : board.value.entries) {
        Game::User user;
        user.SetName(entry.displayName);
        user.SetAvatarUrl(entry.avatarUrl);
        // Stats are built from a dictionary that holds just the requested statistic, with its
        // number as text.
        user.SetStats(PlayerStats::FromDict({{statistic, std::to_string(entry.value)}}));
        user.SetId(entry.playerId);
        users.value.push_back(std::move(user));
    }
    co_return users;
}

Engine::SubTask<UserLists::Users> UserLists::Friends() {
    BackendManager& m = _manager;
    if (!m.Service()) {
        auto offline = co_await m.OfflineAnswer();
        co_return Users{offline, {}};
    }
    auto friends = co_await m.Backend().GetFriends();
    if (friends.error)
        co_return Users{friends.error, {}};
    Users users;
    for (const auto& item : friends.value) {
        // The status is not set here, so a friend starts as Offline.
        Game::User user;
        user.SetId(item.playerId);
        user.SetName(item.displayName);
        user.SetAvatarUrl(item.avatarUrl);
        users.value.push_back(std::move(user));
    }
    co_return users;
}
