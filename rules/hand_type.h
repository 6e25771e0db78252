#pragma once

#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin::Model {

// The kind of a hand; a higher value beats a lower one whatever the points.
enum class HandType : std::int32_t {
    Normal = 0,
    FiveHigher = 1,
    SpecialTwoCard = 2,
};

TAVRIN_ENUM_NAMES(HandType, Normal, FiveHigher, SpecialTwoCard)
// ToString(type) is the enumeration name ("SpecialTwoCard"); "?" for a value outside the enumeration.
using Engine::ToString;

}  // namespace Tavrin::Model
