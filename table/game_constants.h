#pragma once

namespace Tavrin {

// Game-wide constants.
struct GameConstants {
    // Coins the coin store must hold before the menu lets the player into a multiplayer table.
    static constexpr int MIN_BUY_IN = 3000;
    static constexpr int BUY_IN_AMOUNT = 0;
    // Only clients that connect with the same version meet.
    static constexpr const char* GAME_VERSION = "2.0";
    // Draws the backend and social log-in debug labels.
    static inline bool DEBUG = false;
};

}  // namespace Tavrin
