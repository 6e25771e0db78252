#pragma once

#include <cstdint>

// The once-a-day bonus of GameSettings.DailyBonus chips, kept as the time of the last collection
// in the device's preference "LastRewardTime" (local ticks). The daily reward panel offers and
// collects it; the rules live here so that every caller rechecks that it is due.
//
// A last collection later than now (the clock was set back) is rewritten to now: nothing is paid
// for it and the next bonus is due a day later, so one wrong clock setting cannot block the bonus
// for years.
class DailyBonus {
  public:
    static std::int64_t LastRewardTime();
    static void SetLastRewardTime(std::int64_t ticks);
    // At least one whole day has passed since the last collection, or none was ever made.
    static bool HasPendingDailyReward();
    // The bonus of title data "GameSettings".
    static int Chips();
    // Credits `chips` through the coin store and records the collection, only when the bonus is
    // due; returns whether it paid.
    static bool Collect(int chips);
};
