/*
 * Gives the two card colours, which Card::Color derives from the suit.
 */
#pragma once

#include <cstdint>

namespace Tavrin::Model {

// The underlying type must match the forward declaration in rules/fwd.h.
enum class CardColor : std::int32_t {
    Black = 0,
    Red = 1,
};

}  // namespace Tavrin::Model
