#pragma once
// The combined player info: profile, statistics and (for the player's own profile) user data.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Tavrin::Services {

struct PlayerProfile {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::int64_t lastLogin = 0;
    std::map<std::string, std::int64_t> statistics;
    std::optional<std::map<std::string, std::string>> userData;
};

}  // namespace Tavrin::Services
