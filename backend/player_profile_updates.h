#pragma once

#include <string>

// What the coin store and the avatar setting tell the backend while the player is logged in.
// The backend manager implements it and registers itself in its world's single-instance slot
// for this type; without one nothing is sent.
class PlayerProfileUpdates {
  public:
    virtual ~PlayerProfileUpdates() = default;
    virtual bool IsLogIn() const = 0;
    // The statistic "Coins", sent without waiting for the outcome.
    virtual void UpdatePlayerCoins(int coins) = 0;
    virtual void UpdatePlayerAvatar(const std::string& url) = 0;
};
