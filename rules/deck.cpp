/*
 * Builds the ordered deck and shuffles it by repeated random draws, so the order depends only on
 * the input order and the generator's numbers.
 */
#include "rules/deck.h"

#include "platform/engine/random.h"

namespace Tavrin::Model {

std::vector<Card> Deck::Ordered() {
    std::vector<Card> deck;
    deck.reserve(SIZE);
    for (int suit = 0; suit <= 3; ++suit)
        for (int rank = 2; rank <= 14; ++rank)
            deck.emplace_back(static_cast<CardSuit>(suit), static_cast<CardRank>(rank));
    return deck;
}

// Takes the cards by value, so the caller's list is untouched. From [a,b,c,d], index 1 draws b and
// leaves [a,c,d]; closing the gap in another way would give a different order for the same random
// numbers.
std::vector<Card> Deck::Shuffle(std::vector<Card> cards, Engine::Random& random) {
    std::vector<Card> result;
    result.reserve(cards.size());
    while (!cards.empty()) {
        const int index = random.Range(0, static_cast<int>(cards.size()));
        result.push_back(cards[static_cast<std::size_t>(index)]);
        cards.erase(cards.begin() + index);
    }
    return result;
}

}  // namespace Tavrin::Model
