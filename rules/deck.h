#pragma once

#include <vector>

#include "platform/engine/fwd.h"
#include "rules/card.h"

namespace Tavrin::Model {

// The 52-card deck the round engine builds and shuffles at the start of every round. Every
// deck holds all 52 cards; the stored IncludeEight setting does not change it.
class Deck {
  public:
    static constexpr int SIZE = 52;

    // Suits 0..3 outside, ranks 2..14 inside: the two of clubs first, the ace of spades last.
    static std::vector<Card> Ordered();
    // Draws without replacement: an index in [0, remaining) from random, that card to the back
    // of the result and out of the remaining cards (the later ones move down by one).
    static std::vector<Card> Shuffle(std::vector<Card> cards, Engine::Random& random);
    static std::vector<Card> Shuffled(Engine::Random& random) { return Shuffle(Ordered(), random); }
};

}  // namespace Tavrin::Model
