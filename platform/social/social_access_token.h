#pragma once

#include <string>

// An access token of the social network: its text and the social user it belongs to.
struct SocialAccessToken {
    std::string TokenString;
    std::string UserId;
};
