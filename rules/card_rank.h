#pragma once

#include <cstdint>

namespace Tavrin::Model {

// The thirteen ranks; the ace is the highest, 14. There is no rank 0 or 1.
enum class CardRank : std::int32_t {
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
    Jack = 11,
    Queen = 12,
    King = 13,
    Ace = 14,
};

inline constexpr bool IsValid(CardRank rank) {
    return static_cast<std::int32_t>(rank) >= 2 && static_cast<std::int32_t>(rank) <= 14;
}

}  // namespace Tavrin::Model
