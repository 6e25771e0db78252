/*
 * Plays the seven-day chip streak through on a clock that the tests move by hand, then checks the
 * daily bonus on the same clock. Chips enter through ResourceManager, the tracker counts them, and
 * its dates and counts live on in the preferences, which Restart() carries from one world into the
 * next. Several rules show at a start, so a typical test moves chips, steps the clock, restarts
 * and then collects. Two measures of time matter: the next completion needs 24 hours on the clock,
 * while a reward needs a new date.
 */
#include "backend/royalty_achievement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "backend/daily_bonus.h"
#include "backend/date_ticks.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Ladder of the packaged title data: targets 10k, 20k, 30k, 50k, 75k, 100k, 150k; rewards a
// tenth of each target except the last (20k).
constexpr int TARGET[] = {10000, 20000, 30000, 50000, 75000, 100000, 150000};
// Both tables are indexed from 0, so streak day 1 is row 0. These rewards add up to 48500, the pay
// of one full streak.
constexpr int REWARD[] = {1000, 2000, 3000, 5000, 7500, 10000, 20000};

// A device whose local clock the test steps by hand. Restart() ends the run and starts the game
// again on the same preferences, as a player closing and opening it would.
class RoyaltyAchievementTest : public ::testing::Test {
  protected:
    RoyaltyAchievementTest() {
        // 09:00 local time of some day, whatever the machine's time zone.
        Engine::Clock::LocalTime base{hours(24 * 20000)};
        // Ticks are units of 100 nanoseconds, so the remainder by PER_DAY is the time since local
        // midnight. If base falls at 01:00, one hour is taken off and nine are added, which gives
        // 09:00 on the same date. The fixed hour lets a test know which step crosses midnight.
        const std::int64_t ticks = DateTicks::FromLocalTime(base);
        const std::int64_t sinceMidnight = ticks % DateTicks::PER_DAY;
        now = base -
              std::chrono::duration_cast<Engine::Clock::LocalTime::duration>(
                  std::chrono::nanoseconds(sinceMidnight * 100)) +
              hours(9);
        Begin(std::make_unique<Engine::PreferenceStore>());
    }

    // The preferences go in before the components are added, so that these start from the stored
    // state. The scope is also set first, as calls such as ResourceManager::EarnCoins name no
    // world. The closing tick gives the components a frame before a test looks at them.
    void Begin(std::unique_ptr<Engine::PreferenceStore> prefs) {
        world = std::make_unique<Engine::World>(Engine::WorldOptions{.quietLog = true});
        world->SetPrefs(std::move(prefs));
        world->GetLog().KeepHistory(20);
        world->GetClock().SetLocalTimeSource([this] { return now; });
        scope.emplace(*world);
        world->CreateObject("ResourceManager")->AddComponent<ResourceManager>();
        tracker = world->CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
        world->Tick(0.01);
    }

    // The preferences are copied out before the old world goes, and the scope is dropped before
    // the world it was made from. The tracker pointer is stale until Begin() sets it again, so a
    // test must not keep its own copy across this call.
    void Restart() {
        auto prefs = std::make_unique<Engine::PreferenceStore>(world->Prefs());
        scope.reset();
        world.reset();
        Begin(std::move(prefs));
    }

    void Later(minutes m) { now += m; }
    void Move(int chips) { ResourceManager::EarnCoins(chips); }
    std::int64_t Now() const { return DateTicks::FromLocalTime(now); }

    // Completes today's row: the chips of its target, moved as a loss and won back.
    void CompleteToday(int row) {
        // With these even targets the two moves cancel out, so the balance stays as it was while
        // both count. Row 0 gives -5000 and +5000, which is 10000 moved.
        Move(-TARGET[row] / 2);
        Move(TARGET[row] - TARGET[row] / 2);
    }

    // The order of these members matters: the scope is destroyed before its world, and the world
    // before the time its clock source reads.
    Engine::Clock::LocalTime now;
    std::unique_ptr<Engine::World> world;
    std::optional<Engine::World::Scope> scope;
    RoyaltyAchievement* tracker = nullptr;
};

TEST_F(RoyaltyAchievementTest, FreshDeviceStartsDayOneWithNothingToCollect) {
    EXPECT_EQ(tracker->ProgressDay(), 1);
    EXPECT_EQ(tracker->CompletedDays(), 0);
    EXPECT_FALSE(tracker->RewardAvailable());
    EXPECT_THROW(tracker->CollectRewards(), Engine::InvalidOperation);
    EXPECT_EQ(tracker->FirstDayComplete(), Now());
}

// Day 1 is completed at 12:00, which moves the anchor there from 09:00. At 03:00 the reward is
// due, though just 15 hours have passed, because the date has changed.
TEST_F(RoyaltyAchievementTest, DayOneReanchorsAndPaysOnTheNextDateOnly) {
    Later(hours(3));
    Move(-4000);
    EXPECT_EQ(tracker->CompletedDays(), 0);
    Move(7000);  // 11k moved: losses and wins both count
    EXPECT_EQ(tracker->TodayCreditCoins(), 11000);
    EXPECT_EQ(tracker->CompletedDays(), 1);
    EXPECT_EQ(tracker->FirstDayComplete(), Now());
    EXPECT_FALSE(tracker->RewardAvailable());

    Restart();  // same date: still not collectable
    EXPECT_FALSE(tracker->RewardAvailable());
    Later(hours(15));  // 03:00 next day
    Restart();
    ASSERT_TRUE(tracker->RewardAvailable());
    EXPECT_EQ(tracker->RewardCollectedDay(), 0);
    EXPECT_EQ(tracker->RewardAvailableDay(), 1);
    EXPECT_EQ(tracker->CollectRewards(), REWARD[0]);
    EXPECT_FALSE(tracker->RewardAvailable());
    EXPECT_THROW(tracker->CollectRewards(), Engine::InvalidOperation);
}

// Day 1 is done at hour 0. At hour 20 another 20000 chips complete nothing, but they stay counted,
// so at hour 25 a single chip is enough. At hour 49 the second completion is 24 hours old, so the
// streak survives and both rewards come as one payment of 3000.
TEST_F(RoyaltyAchievementTest, AtMostOneCompletionPerDayAndTwoDaysCollectedTogether) {
    CompleteToday(0);
    Later(hours(20));
    Restart();
    Move(TARGET[1]);
    EXPECT_EQ(tracker->CompletedDays(), 1) << "20 hours after day 1 is still day 1";
    Later(hours(5));
    Move(1);  // the count still holds day 2's target
    EXPECT_EQ(tracker->CompletedDays(), 2);
    Later(hours(24));
    Restart();
    ASSERT_TRUE(tracker->RewardAvailable());
    EXPECT_EQ(tracker->CollectRewards(), REWARD[0] + REWARD[1]);
}

// 49 hours is just past two full days. The uncollected reward of day 1 is lost together with the
// streak.
TEST_F(RoyaltyAchievementTest, AStartTwoDaysAfterTheLastCompletionForgetsTheStreak) {
    CompleteToday(0);
    Later(hours(49));
    Restart();
    EXPECT_EQ(tracker->CompletedDays(), 0);
    EXPECT_EQ(tracker->ProgressDay(), 1);
    EXPECT_EQ(tracker->TodayCreditCoins(), 0);
    EXPECT_FALSE(tracker->RewardAvailable());
}

TEST_F(RoyaltyAchievementTest, ASevenDayStreakPaysEveryRowOnceAndStartsAgain) {
    int paid = 0;
    for (int day = 0; day < 7; ++day) {
        CompleteToday(day);
        EXPECT_EQ(tracker->CompletedDays(), day + 1) << "day " << day + 1;
        Later(hours(24));
        Restart();
        // A day that pays nothing does not end the loop; the total checked below would show the
        // gap.
        if (tracker->RewardAvailable())
            paid += tracker->CollectRewards();
    }
    EXPECT_EQ(paid, 1000 + 2000 + 3000 + 5000 + 7500 + 10000 + 20000);
    // The ladder has no eighth row: the next start begins a new streak.
    Move(TARGET[6]);
    EXPECT_EQ(tracker->CompletedDays(), 7);
    Later(hours(24));
    Restart();
    EXPECT_EQ(tracker->CompletedDays(), 0);
    CompleteToday(0);
    EXPECT_EQ(tracker->CompletedDays(), 1);
}

// 9999 chips leave day 1 open by one. The 20000 moved later would cover the second target too, yet
// they complete row 0 alone.
TEST_F(RoyaltyAchievementTest, ASessionRunningPastADayWithoutACompletionReanchors) {
    Move(TARGET[0] - 1);
    Later(hours(30));  // the game was never closed
    Move(TARGET[1]);
    EXPECT_EQ(tracker->CompletedDays(), 1) << "one day of play completes one row";
    EXPECT_EQ(tracker->FirstDayComplete(), Now());
    Later(hours(24));
    Restart();
    EXPECT_EQ(tracker->CollectRewards(), REWARD[0]);
}

TEST_F(RoyaltyAchievementTest, AClockSetBackPaysNothingAndBlocksNothing) {
    CompleteToday(0);
    Later(hours(24));
    Restart();
    // Collecting stores a third date, so that after the clock goes back there is a collection date
    // in the future to rewrite as well.
    ASSERT_EQ(tracker->CollectRewards(), REWARD[0]);
    CompleteToday(1);

    now -= hours(24 * 365);  // a year back
    Restart();
    EXPECT_FALSE(tracker->RewardAvailable());
    EXPECT_LE(PrefManager::LastDayComplete(), Now()) << "future dates are rewritten to now";
    EXPECT_LE(PrefManager::FirstDayComplete(), Now());
    EXPECT_LE(PrefManager::LastDayCollect(), Now());
    Move(TARGET[6]);
    EXPECT_FALSE(tracker->RewardAvailable());

    // A day later on the wrong clock the programme goes on.
    Later(hours(25));
    Restart();
    CompleteToday(1);
    Later(hours(24));
    Restart();
    EXPECT_TRUE(tracker->RewardAvailable());
    EXPECT_GT(tracker->CollectRewards(), 0);
}

// A target of one chip is met by the amounts moved here, so it is the length of six that stops the
// tracker. It also withholds the reward of day 1, which would be due after 24 hours.
TEST_F(RoyaltyAchievementTest, ALadderOfAnotherLengthStopsTheTracker) {
    const char* six =
        R"({"_targetAndRewardChips":[{"collectChips":1,"rewardChips":1},{"collectChips":1,"rewardChips":1},
        {"collectChips":1,"rewardChips":1},{"collectChips":1,"rewardChips":1},{"collectChips":1,"rewardChips":1},
        {"collectChips":1,"rewardChips":1}]})";
    CompleteToday(0);
    Later(hours(24));
    PrefManager::SetTitleData("RoyaltyBonus", six);  // fetched while the game runs
    Move(TARGET[1]);
    EXPECT_EQ(tracker->CompletedDays(), 1);
    EXPECT_FALSE(tracker->RewardAvailable());
    EXPECT_THROW(tracker->CollectRewards(), Engine::InvalidOperation);

    Restart();
    // Fetched after the restart, because the new world has its own log; a line found here comes
    // from the new start.
    const auto& log = world->GetLog().History();
    EXPECT_NE(std::find(log.begin(), log.end(), "Chips Length Should be 7"), log.end());
    Move(TARGET[6]);
    EXPECT_FALSE(tracker->RewardAvailable());
}

TEST_F(RoyaltyAchievementTest, TheDebugKeyCountsChipsOnlyWhenTurnedOn) {
    world->GetInput().PressKey(Engine::KeyOf('s'));
    world->Tick(0.01);
    EXPECT_EQ(tracker->TodayCreditCoins(), 0);
    // Releasing the key and ticking once makes the next press a new one rather than a key still
    // held.
    world->GetInput().ReleaseKey(Engine::KeyOf('s'));
    world->Tick(0.01);
    tracker->debugInput = true;
    world->GetInput().PressKey(Engine::KeyOf('s'));
    world->Tick(0.01);
    EXPECT_EQ(tracker->TodayCreditCoins(), RoyaltyAchievement::DEBUG_MOVED_CHIPS);
    EXPECT_EQ(ResourceManager::Coins(), 100000) << "nothing is credited";
}

TEST_F(RoyaltyAchievementTest, DailyBonusOncePerDayAndAClockSetBackPaysNothing) {
    EXPECT_TRUE(DailyBonus::HasPendingDailyReward()) << "never collected";
    EXPECT_TRUE(DailyBonus::Collect(500));
    EXPECT_FALSE(DailyBonus::Collect(500)) << "a second tap";
    EXPECT_EQ(ResourceManager::Coins(), 100500);
    Later(hours(23) + minutes(59));
    EXPECT_FALSE(DailyBonus::HasPendingDailyReward());
    Later(minutes(1));
    EXPECT_TRUE(DailyBonus::HasPendingDailyReward());

    ASSERT_TRUE(DailyBonus::Collect(500));
    // The stored time now lies 400 days ahead. Left like that it would hold the bonus back for 401
    // days; rewritten to the present, it costs 24 hours.
    now -= hours(24 * 400);
    EXPECT_FALSE(DailyBonus::HasPendingDailyReward());
    EXPECT_EQ(DailyBonus::LastRewardTime(), Now()) << "rewritten to now";
    Later(hours(24));
    EXPECT_TRUE(DailyBonus::HasPendingDailyReward()) << "not blocked for a year";
}

}  // namespace
