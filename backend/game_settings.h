#pragma once

#include "platform/engine/json_fields.h"

// Turn times and the daily bonus, from title data "GameSettings" (the packaged default of the
// same shape when none is cached).
class GameSettings {
  public:
    static constexpr const char* KEY = "GameSettings";

    // Seconds a player seat has for its turn; also the full scale of its turn indicator.
    float PlayerTurnTime() const { return _playerTurnTime; }
    float BankerTurnTime() const { return _bankerTurnTime; }
    // Chips granted by the daily reward.
    int DailyBonus() const { return _dailyBonus; }

    // Reads the cache afresh on every call.
    static GameSettings Default();

    TAVRIN_JSON_FIELDS(_playerTurnTime, _dailyBonus, _bankerTurnTime)

  private:
    float _playerTurnTime = 0;
    int _dailyBonus = 0;
    float _bankerTurnTime = 0;
};
