#pragma once
#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin {

// The phase of a round; stored as a 32-bit integer (room property "PlayStatus").
enum class GamePlayStatus : std::int32_t {
    None = 0,
    Betting = 1,
    CardSplit = 2,
    TurnStarted = 3,
    TurnOver = 4,  // the running turn was ended by an action
    GameCompleted = 5,
};
TAVRIN_ENUM_NAMES(GamePlayStatus, None, Betting, CardSplit, TurnStarted, TurnOver, GameCompleted)
using Engine::ToString;

}  // namespace Tavrin
