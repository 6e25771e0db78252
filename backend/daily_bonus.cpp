/*
 * Decides whether the bonus is due by comparing the stored collection time with the current local
 * ticks. Collect checks, records and then credits; the check goes through LastRewardTime, which
 * can itself rewrite the stored time.
 */
#include "backend/daily_bonus.h"

#include "backend/date_ticks.h"
#include "backend/game_settings.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"

std::int64_t DailyBonus::LastRewardTime() {
    const std::int64_t now = DateTicks::Now();
    const std::int64_t last = PrefManager::LastRewardTime();
    if (last <= now)
        return last;
    PrefManager::SetLastRewardTime(now);
    return now;
}

void DailyBonus::SetLastRewardTime(std::int64_t ticks) {
    PrefManager::SetLastRewardTime(ticks);
}

bool DailyBonus::HasPendingDailyReward() {
    const std::int64_t last = LastRewardTime();
    // The division drops the part day: 23 hours give 0 and nothing is due, 24 hours give 1, and 50
    // hours give 2 but still a single bonus.
    return (DateTicks::Now() - last) / DateTicks::PER_DAY > 0;
}

int DailyBonus::Chips() {
    return GameSettings::Default().DailyBonus();
}

bool DailyBonus::Collect(int chips) {
    if (!HasPendingDailyReward())
        return false;
    // Recorded before the credit, so a handler of the coin events that asks again sees it paid.
    SetLastRewardTime(DateTicks::Now());
    ResourceManager::EarnCoins(chips);
    return true;
}
