#pragma once

#include <cstdint>
#include <vector>

#include "backend/royalty_target_and_reward_chip.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"

// The seven-day royalty programme: each day of a streak the player moves a target of chips at
// the tables (won and lost both count), and each completed day earns a reward collected later in
// the royalty panel. All state is in the device's preferences, so it works without a log-in.
// One per world, created by the client with the other persistent managers.
//
// The device clock is trusted only as far as it cannot pay twice: a stored date later than now
// (the clock was set back) is rewritten to now before any rule reads it, and a session that runs
// past a day is treated as if the game had been started again at that moment.
class RoyaltyAchievement : public Engine::Singleton<RoyaltyAchievement> {
  public:
    static constexpr int DAYS = 7;
    static constexpr const char* BAD_LADDER = "Chips Length Should be 7";
    // Chips the debug key S counts as moved.
    static constexpr int DEBUG_MOVED_CHIPS = 30'000'000;

    // The royalty ladder of title data, read afresh.
    static std::vector<RoyaltyTargetAndRewardChip> CollectAndRewardChips();
    // Whether the ladder has exactly seven rows; nothing moves or pays while it has not.
    static bool LadderValid();

    int TodayCreditCoins() const;
    std::int64_t ProgressDate() const;
    std::int64_t LastDayComplete() const;
    std::int64_t FirstDayComplete() const;
    std::int64_t LastDayCollect() const;

    int CompletedDays() const;
    int ProgressDay() const;
    int RewardCollectedDay() const;
    int RewardAvailableDay() const;
    bool RewardAvailable() const;

    // Moves the collection point on and returns the chips to credit. Throws InvalidOperation
    // while no reward is available or the ladder is not seven rows long.
    int CollectRewards();
    void RestartProgress();

    // The client turns this on with its debug flag; off, the S key does nothing.
    bool debugInput = false;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnEarnedCoins(int coins);
    // Rewrites stored dates that lie after now, so a clock set back neither pays nor blocks.
    void ClampFutureDates(std::int64_t now);
    // The start's rules for a new session: today's count on a new date, the broken streak.
    void BeginSession(std::int64_t now);
    std::int64_t RewardDate() const;

    Engine::Subscription _earnedCoins;
    bool _working = false;
};
