/*
 * Checks the ordered deck and its shuffle. Ordered runs through the suits with thirteen ranks
 * each, and Shuffled draws from that list with the generator it is given, so the same seed gives
 * the same deck.
 */
#include "rules/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/random.h"

namespace {

using Tavrin::Model::Card;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;
using Tavrin::Model::Deck;

// Drops order and repeats, so two decks can be compared by content and a repeated card shows as a
// smaller set.
std::set<std::pair<int, int>> Keys(const std::vector<Card>& cards) {
    std::set<std::pair<int, int>> keys;
    for (const auto& c : cards)
        keys.insert({c.Number(), static_cast<int>(c.Suit())});
    return keys;
}

TEST(Deck, OrderedHoldsFiftyTwoDistinctRealCards) {
    const auto deck = Deck::Ordered();
    ASSERT_EQ(deck.size(), 52u);
    EXPECT_EQ(deck.front(), Card(CardSuit::Clubs, CardRank::Two));
    // Thirteen cards to a suit: index 12 is the last of the clubs, 13 the first of the hearts.
    EXPECT_EQ(deck[12], Card(CardSuit::Clubs, CardRank::Ace));
    EXPECT_EQ(deck[13], Card(CardSuit::Hearts, CardRank::Two));
    EXPECT_EQ(deck.back(), Card(CardSuit::Spades, CardRank::Ace));
    EXPECT_EQ(Keys(deck).size(), 52u);
    EXPECT_TRUE(std::all_of(deck.begin(), deck.end(), [](const Card& c) { return c.IsValid(); }));
}

TEST(Deck, ShuffleIsAPermutationThatDependsOnlyOnTheSeed) {
    for (std::uint64_t seed : {1ull, 2ull, 0x7a5c1e2b9d3f4a61ull}) {
        Engine::Random a(seed), b(seed);
        const auto first = Deck::Shuffled(a);
        const auto again = Deck::Shuffled(b);
        EXPECT_EQ(first, again) << "seed " << seed;
        // Same cards, whatever their order; the next check makes sure the order did change.
        EXPECT_EQ(Keys(first), Keys(Deck::Ordered())) << "seed " << seed;
        EXPECT_NE(first, Deck::Ordered()) << "seed " << seed;
    }
    Engine::Random one(1), two(2);
    EXPECT_NE(Deck::Shuffled(one), Deck::Shuffled(two));
}

// Fixes the way of drawing, not just the outcome: another fair shuffle would pass the test above
// but fail here, and would change the deck that a known seed gives. If the first draw is 0, the
// two of clubs goes out and 51 cards remain for the next.
TEST(Deck, ShuffleDrawsWithoutReplacementInOrder) {
    // The same draws by hand: index from [0, remaining), take it, close the gap.
    Engine::Random random(42), replay(42);
    const auto shuffled = Deck::Shuffled(random);
    auto remaining = Deck::Ordered();
    std::vector<Card> expected;
    while (!remaining.empty()) {
        const int i = replay.Range(0, static_cast<int>(remaining.size()));
        expected.push_back(remaining[i]);
        remaining.erase(remaining.begin() + i);
    }
    EXPECT_EQ(shuffled, expected);
}

}  // namespace
