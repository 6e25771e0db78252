#pragma once

#include "platform/engine/json_fields.h"

// One day of the seven-day royalty ladder: the chips to move at tables that day, and the reward.
struct RoyaltyTargetAndRewardChip {
    int collectChips = 0;
    int rewardChips = 0;

    TAVRIN_JSON_FIELDS(collectChips, rewardChips)
};
