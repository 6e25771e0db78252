#pragma once
// Forward declarations of the card rules, to keep headers light.

#include <cstdint>

namespace Tavrin::Model {
enum class CardSuit : std::int32_t;
enum class CardRank : std::int32_t;
enum class CardColor : std::int32_t;
enum class HandType : std::int32_t;
class Card;
class Deck;
class JackHand;
}  // namespace Tavrin::Model

namespace Tavrin {
class Cards;
}  // namespace Tavrin
