/*
 * Turns chips moved at the tables into completed days of a streak, and completed days into a
 * reward. Each EarnedCoins event adds to today's count, and once that reaches the target of the
 * current row the completion date is stored. CollectRewards later pays the rows that are due. Day
 * numbers are worked out from the stored dates, so Start, CollectRewards and OnEarnedCoins first
 * cut future dates back to now.
 */
#include "backend/royalty_achievement.h"

#include <algorithm>
#include <cstdlib>

#include "backend/date_ticks.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "backend/royalty_bonus.h"
#include "platform/engine/input.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input_field.h"

namespace {

// Whole days of a span, truncated toward zero.
std::int64_t Days(std::int64_t span) {
    return span / DateTicks::PER_DAY;
}

bool SameDate(std::int64_t a, std::int64_t b) {
    return a / DateTicks::PER_DAY == b / DateTicks::PER_DAY;
}

int ClampDay(std::int64_t days) {
    return static_cast<int>(std::clamp<std::int64_t>(days, -1'000'000, 1'000'000));
}

}  // namespace

std::vector<RoyaltyTargetAndRewardChip> RoyaltyAchievement::CollectAndRewardChips() {
    return RoyaltyBonus::Default();
}

bool RoyaltyAchievement::LadderValid() {
    return CollectAndRewardChips().size() == DAYS;
}

int RoyaltyAchievement::TodayCreditCoins() const {
    return PrefManager::TodayCreditCoins();
}

// The dates as the rules read them: none later than now, the same that ClampFutureDates stores.
std::int64_t RoyaltyAchievement::ProgressDate() const {
    return std::min(PrefManager::ProgressDate(), DateTicks::Now(GetWorld()));
}
std::int64_t RoyaltyAchievement::LastDayComplete() const {
    return std::min(PrefManager::LastDayComplete(), DateTicks::Now(GetWorld()));
}
std::int64_t RoyaltyAchievement::FirstDayComplete() const {
    return std::min(PrefManager::FirstDayComplete(), DateTicks::Now(GetWorld()));
}
std::int64_t RoyaltyAchievement::LastDayCollect() const {
    return std::min(PrefManager::LastDayCollect(), DateTicks::Now(GetWorld()));
}

int RoyaltyAchievement::CompletedDays() const {
    // The first day counts as day 1: dates 49 hours apart give 2 + 1 = 3. After RestartProgress
    // the last completion lies before the first, and max turns the negative number into 0.
    return ClampDay(std::max<std::int64_t>(Days(LastDayComplete() - FirstDayComplete()) + 1, 0));
}

int RoyaltyAchievement::ProgressDay() const {
    return ClampDay(std::max<std::int64_t>(Days(ProgressDate() - FirstDayComplete()) + 1, 0));
}

int RoyaltyAchievement::RewardCollectedDay() const {
    return ClampDay(std::max<std::int64_t>(Days(LastDayCollect() - FirstDayComplete()) + 1, 0));
}

std::int64_t RoyaltyAchievement::RewardDate() const {
    const std::int64_t last = LastDayComplete();
    // A completion on the date of the current session is not due yet, so the reward date steps
    // back one day.
    return SameDate(last, ProgressDate()) ? last - DateTicks::PER_DAY : last;
}

int RoyaltyAchievement::RewardAvailableDay() const {
    return ClampDay(Days(RewardDate() - FirstDayComplete()) + 1);
}

bool RoyaltyAchievement::RewardAvailable() const {
    if (!_working || !LadderValid())
        return false;
    const std::int64_t last = LastDayComplete();
    const int a = SameDate(last, ProgressDate()) ? 1 : 0;
    // Agrees with c > 0 in CollectRewards, which takes the day off the date instead. A completion
    // 47 hours after the collection date gives 1 day: not enough on the date of completion, enough
    // after it.
    return Days(last - LastDayCollect()) > a;
}

int RoyaltyAchievement::CollectRewards() {
    const auto ladder = CollectAndRewardChips();
    if (ladder.size() != DAYS)
        throw Engine::InvalidOperation(BAD_LADDER);
    const std::int64_t now = DateTicks::Now(GetWorld());
    ClampFutureDates(now);
    // This date and the two spans below are taken before any preference they derive from is moved
    // on.
    const std::int64_t t = RewardDate();
    const std::int64_t c = Days(t - LastDayCollect());
    if (c <= 0)
        throw Engine::InvalidOperation();
    const std::int64_t d = Days(t - FirstDayComplete());
    // Set one day back so that a day completed later today is a whole day past it and can be paid
    // tomorrow; with now stored, the span would be 0 days.
    PrefManager::SetLastDayCollect(now - DateTicks::PER_DAY);
    if (Days(ProgressDate() - FirstDayComplete()) > DAYS) {
        PrefManager::SetLastDayComplete(DateTicks::MIN_VALUE);
        PrefManager::SetFirstDayComplete(now);
    }
    // The c days up to row d are due: d = 3 and c = 2 pay rows 2 and 3, while d = 0 and c = 1 pay
    // row 0. The 64-bit sum is cut to the int range on return.
    long long sum = 0;
    // Rows past the ladder's end cannot be reached by completions; the bound keeps a damaged
    // store from reading past it.
    for (std::int64_t row = std::max<std::int64_t>(d - c + 1, 0); row <= std::min<std::int64_t>(d, DAYS - 1);
         ++row)
        sum += ladder[static_cast<std::size_t>(row)].rewardChips;
    return static_cast<int>(std::clamp<long long>(sum, 0, INT32_MAX));
}

void RoyaltyAchievement::RestartProgress() {
    const std::int64_t now = DateTicks::Now(GetWorld());
    PrefManager::SetTodayCreditCoins(0);
    PrefManager::SetLastDayComplete(DateTicks::MIN_VALUE);
    PrefManager::SetLastDayCollect(now - DateTicks::PER_DAY);
    PrefManager::SetFirstDayComplete(now);
}

void RoyaltyAchievement::ClampFutureDates(std::int64_t now) {
    // Only stored values: a default is computed from now and is never in the future.
    auto clamp = [now](const char* key, std::int64_t (*read)(), void (*write)(std::int64_t)) {
        if (PrefManager::HasKey(key) && read() > now)
            write(now);
    };
    clamp(PrefManager::PROGRESS_DATE, &PrefManager::ProgressDate, &PrefManager::SetProgressDate);
    clamp(PrefManager::LAST_DAY_COMPLETE, &PrefManager::LastDayComplete, &PrefManager::SetLastDayComplete);
    clamp(PrefManager::FIRST_DAY_COMPLETE, &PrefManager::FirstDayComplete, &PrefManager::SetFirstDayComplete);
    // Collected up to now: what was due on the wrong clock is not paid again on the right one.
    clamp(PrefManager::LAST_DAY_COLLECT, &PrefManager::LastDayCollect, &PrefManager::SetLastDayCollect);
}

void RoyaltyAchievement::BeginSession(std::int64_t now) {
    // Compared before the date is overwritten, or a new date would never clear the count.
    if (!SameDate(ProgressDate(), now))
        PrefManager::SetTodayCreditCoins(0);
    PrefManager::SetProgressDate(now);
    // Two whole days break the streak: after a completion on Monday at 10:00, Wednesday at 09:00
    // is 47 hours and keeps it, while 10:00 ends it.
    if (Days(now - LastDayComplete()) >= 2)
        RestartProgress();
}

void RoyaltyAchievement::Start() {
    // On a bad ladder _working stays false, so no chips are counted and RewardAvailable stays
    // false even if a valid ladder arrives later.
    if (!LadderValid()) {
        GetWorld().GetLog().Write(BAD_LADDER);
        return;
    }
    _working = true;
    const std::int64_t now = DateTicks::Now(GetWorld());
    ClampFutureDates(now);
    BeginSession(now);
}

void RoyaltyAchievement::OnEnable() {
    _earnedCoins =
        ResourceManager::EarnedCoins(GetWorld()).Subscribe([this](int coins) { OnEarnedCoins(coins); });
}

void RoyaltyAchievement::OnDisable() {
    _earnedCoins = {};
}

void RoyaltyAchievement::Update() {
    if (!debugInput || !GetWorld().GetInput().GetKeyDown(Engine::KeyOf('s')))
        return;
    // A key typed into a text field is text, not a command.
    if (dynamic_cast<Engine::InputField*>(Engine::EventSystem::Of(GetWorld()).Selected()))
        return;
    // Goes straight to the handler, so the chip count does not change; the sign is dropped there.
    OnEarnedCoins(-DEBUG_MOVED_CHIPS);
}

void RoyaltyAchievement::OnEarnedCoins(int coins) {
    if (!_working)
        return;
    const auto ladder = CollectAndRewardChips();
    if (ladder.size() != DAYS)
        return;
    const std::int64_t now = DateTicks::Now(GetWorld());
    ClampFutureDates(now);
    // A session left running past a day: without a completed day the streak is anchored again
    // here, as a start would, so one day's play never completes two rows.
    const bool noDayYet = LastDayComplete() == DateTicks::MIN_VALUE;
    if ((noDayYet && Days(now - FirstDayComplete()) >= 1) ||
        (!noDayYet && Days(now - LastDayComplete()) >= 2))
        BeginSession(now);
    // Widened first because the absolute value of the smallest int does not fit an int.
    const long long moved = std::llabs(static_cast<long long>(coins));
    PrefManager::SetTodayCreditCoins(
        static_cast<int>(std::min<long long>(TodayCreditCoins() + moved, INT32_MAX)));
    // Whole days since the first date choose the ladder row, so 25 hours give row 1. Past the last
    // row nothing completes.
    const std::int64_t i = Days(now - FirstDayComplete());
    if (i < 0 || i >= DAYS)
        return;
    if (TodayCreditCoins() < ladder[static_cast<std::size_t>(i)].collectChips)
        return;
    // At most one completion per 24 hours: a target reached 14 hours after the last one stays in
    // the count, but only a later move can complete the day.
    if (Days(now - LastDayComplete()) < 1)
        return;
    PrefManager::SetLastDayComplete(now);
    // Later rows count from the moment row 0 was completed, not from when the streak was started.
    if (i == 0)
        PrefManager::SetFirstDayComplete(now);
}
