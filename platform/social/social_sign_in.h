#pragma once

#include <functional>
#include <optional>
#include <string>

// The social network's own sign-in: what the player types into the network's panel. The
// adapters ask for it through a prompt that the menus provide (and tests fill in); an absent
// answer is a cancelled sign-in.
struct SocialCredentials {
    std::string email;
    std::string password;
};

using SocialSignInPrompt = std::function<void(std::function<void(std::optional<SocialCredentials>)> answer)>;
