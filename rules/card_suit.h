#pragma once

#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin::Model {

// The four suits. The numbers travel on the wire and break ties between equal ranks.
enum class CardSuit : std::int32_t {
    Clubs = 0,
    Hearts = 1,
    Diamonds = 2,
    Spades = 3,
};

TAVRIN_ENUM_NAMES(CardSuit, Clubs, Hearts, Diamonds, Spades)
// ToString(suit) is the enumeration name ("Clubs"); "?" for a value outside the enumeration.
using Engine::ToString;

inline constexpr bool IsValid(CardSuit suit) {
    return Engine::IsNamed(suit);
}

}  // namespace Tavrin::Model
