#pragma once

#include <vector>

#include "backend/royalty_target_and_reward_chip.h"

// The royalty ladder of title data "RoyaltyBonus", day 1 first. It should hold exactly seven
// days; the royalty tracker refuses any other length.
class RoyaltyBonus {
  public:
    static constexpr const char* KEY = "RoyaltyBonus";

    auto begin() const { return _targetAndRewardChips.begin(); }
    auto end() const { return _targetAndRewardChips.end(); }

    // Reads the cache afresh on every call.
    static std::vector<RoyaltyTargetAndRewardChip> Default();

    TAVRIN_JSON_FIELDS(_targetAndRewardChips)

  private:
    std::vector<RoyaltyTargetAndRewardChip> _targetAndRewardChips;
};
