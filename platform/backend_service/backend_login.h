#pragma once
// What a log-in returns to the game. The ticket stays inside the adapter.

#include <string>

namespace Tavrin::Platform {

struct BackendLogin {
    std::string playerId;
    bool newlyCreated = false;
};

}  // namespace Tavrin::Platform
