/*
 * Turns a card into display text and to and from JSON. The JSON calls hand over to the engine's
 * utility, which works through Card::JsonFields, and that is where a read card is checked and
 * ThrowInvalidJsonCard is reached.
 */
#include "rules/card.h"

#include "platform/engine/json_utility.h"

namespace Tavrin::Model {

std::string Card::NumberString() const {
    switch (_rank) {
        case CardRank::Jack:
            return "J";
        case CardRank::Queen:
            return "Q";
        case CardRank::King:
            return "K";
        case CardRank::Ace:
            return "A";
        default:
            return std::to_string(Number());
    }
}

std::string Card::ToString() const {
    std::string text = NumberString();
    text += " of ";
    // The qualifier is needed: inside this member the plain name finds Card::ToString, which hides
    // the suit function.
    text += Model::ToString(_suit);
    return text;
}

std::string Card::ToJson() const {
    return Engine::JsonUtility::ToJson(*this);
}

Card Card::FromJson(std::string_view text) {
    return Engine::JsonUtility::FromJson<Card>(text);
}

// Prints raw numbers because a rejected value may have no name, as in "not a card: rank 15, suit
// 0".
void Card::ThrowInvalidJsonCard(const Card& card) {
    throw Engine::JsonError("not a card: rank " + std::to_string(static_cast<int>(card._rank)) + ", suit " +
                            std::to_string(static_cast<int>(card._suit)));
}

}  // namespace Tavrin::Model
