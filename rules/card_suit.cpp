/*
 * Gives each suit the English name that Card::ToString puts after "of".
 */
#include "rules/card_suit.h"

namespace Tavrin::Model {

std::string_view ToString(CardSuit suit) {
    switch (suit) {
        case CardSuit::Clubs:
            return "Clubs";
        case CardSuit::Hearts:
            return "Hearts";
        case CardSuit::Diamonds:
            return "Diamonds";
        case CardSuit::Spades:
            return "Spades";
    }
    // Reached when a number outside 0 to 3 was cast to a suit.
    return "?";
}

}  // namespace Tavrin::Model
