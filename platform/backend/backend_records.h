#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The results of the backend service's operations, as both adapters deliver them.

struct BackendLogin {
    std::string playerId;
    bool newlyCreated = false;
};

// The combined player info.
struct BackendPlayerInfo {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::string lastLogin;
    std::map<std::string, std::int64_t> statistics;
    // Only for the logged-in player's own profile.
    std::optional<std::map<std::string, std::string>> userData;
};

struct BackendLeaderboardEntry {
    std::int64_t rank = 0;
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::int64_t value = 0;
};

struct BackendLeaderboard {
    std::int64_t version = 0;
    std::vector<BackendLeaderboardEntry> entries;
};

struct BackendFriend {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
};
