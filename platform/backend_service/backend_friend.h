#pragma once
// One entry of the friends list.

#include <string>

namespace Tavrin::Platform {

struct BackendFriend {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
};

}  // namespace Tavrin::Platform
