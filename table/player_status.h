#pragma once
#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin {

// Where a seat stands at the table; travels as a 32-bit integer.
enum class PlayerStatus : std::int32_t {
    None = 0,       // freshly made seat
    Available = 1,  // seated, not in the current round
    Playing = 2,    // taking part in the current round (the banker seat too)
    GameOver = 3,   // out of chips; final
    Disconnected = 4,
};
TAVRIN_ENUM_NAMES(PlayerStatus, None, Available, Playing, GameOver, Disconnected)
using Engine::ToString;

}  // namespace Tavrin
