#pragma once

#include <cstdint>
#include <string_view>

namespace Tavrin::Model {

// The kind of a hand; a higher value beats a lower one whatever the points.
enum class HandType : std::int32_t {
    Normal = 0,
    FiveHigher = 1,
    SpecialTwoCard = 2,
};

// The enumeration name ("SpecialTwoCard"); "?" for a value outside the enumeration.
std::string_view ToString(HandType type);

}  // namespace Tavrin::Model
