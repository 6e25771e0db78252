#pragma once

#include <cstdint>
#include <string_view>

namespace Tavrin::Model {

// The four suits. The numbers travel on the wire and break ties between equal ranks.
enum class CardSuit : std::int32_t {
    Clubs = 0,
    Hearts = 1,
    Diamonds = 2,
    Spades = 3,
};

inline constexpr bool IsValid(CardSuit suit) {
    return static_cast<std::int32_t>(suit) >= 0 && static_cast<std::int32_t>(suit) <= 3;
}

// The enumeration name ("Clubs"); "?" for a value outside the enumeration.
std::string_view ToString(CardSuit suit);

}  // namespace Tavrin::Model
