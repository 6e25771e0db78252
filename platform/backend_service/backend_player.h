#pragma once
// The combined player info: profile, statistics and, for the logged-in player, user data.

#include <cstdint>
#include <map>
#include <string>

namespace Tavrin::Platform {

struct BackendPlayer {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::string lastLogin;
    std::map<std::string, std::int64_t> statistics;
    std::map<std::string, std::string> userData;
};

}  // namespace Tavrin::Platform
