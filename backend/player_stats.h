#pragma once

#include <map>
#include <string>

// The player's statistics as the backend keeps them: the chips of the statistic "Coins".
class PlayerStats {
  public:
    static constexpr const char* COINS = "Coins";

    PlayerStats() = default;
    explicit PlayerStats(int coins) : _coins(coins) {}

    int Coins() const { return _coins; }
    void SetCoins(int coins) { _coins = coins; }

    // Exactly one entry: "Coins" to the decimal text of the chips.
    std::map<std::string, std::string> ToDict() const;
    // 0 chips when the entry is missing or not a 32-bit decimal number.
    static PlayerStats FromDict(const std::map<std::string, std::string>& dict);

    bool operator==(const PlayerStats& other) const = default;

  private:
    int _coins = 0;
};

template <>
struct std::hash<PlayerStats> {
    std::size_t operator()(const PlayerStats& stats) const noexcept {
        return static_cast<std::size_t>(stats.Coins());
    }
};
