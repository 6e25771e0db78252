#pragma once

#include <map>
#include <string>

// The values the room network service presents when it connects: custom authentication (type
// 0) with the parameters "username" and "token".
struct AuthenticationValues {
    static constexpr int CUSTOM = 0;
    int AuthType = CUSTOM;
    std::map<std::string, std::string> Parameters;
    std::string UserId;
};
