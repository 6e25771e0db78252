#pragma once
#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin {

// How a result came about.
enum class BetResultMethod : std::int32_t {
    None = 0,  // the winners' own result when several players win at once
    LowPoints = 1,
    Compare = 2,
    Boomed = 3,
    TimeOut = 4,
    Disconnect = 5,
};

TAVRIN_ENUM_NAMES(BetResultMethod, None, LowPoints, Compare, Boomed, TimeOut, Disconnect)
// ToString(method) is the enumeration name; "?" outside it.
using Engine::ToString;

}  // namespace Tavrin
