#pragma once
#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin {

// Where a seat stands within the current round; travels as a 32-bit integer.
enum class PlayerRoundStatus : std::int32_t {
    None = 0,      // between rounds
    Waiting = 1,   // has bet (or is the banker) and waits for cards or its turn
    Drawing = 2,   // asked for a card that has not arrived yet
    Standing = 3,  // waits to be compared with the banker
    Resulted = 4,  // has its result for this round
    Betting = 5,   // its betting window is open
};
TAVRIN_ENUM_NAMES(PlayerRoundStatus, None, Waiting, Drawing, Standing, Resulted, Betting)
using Engine::ToString;

}  // namespace Tavrin
