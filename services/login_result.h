#pragma once
// What every log-in returns: the player, a fresh ticket, and whether the account was just made.

#include <string>

namespace Tavrin::Services {

struct LoginResult {
    std::string playerId;
    std::string ticket;
    bool newlyCreated = false;
};

}  // namespace Tavrin::Services
