/*
 * Checks the list of cards that is stored as an object with a "_cards" array. The list is a plain
 * sequence that keeps order and repeats, and reading tells apart three cases: no list, an empty
 * list and a broken one.
 */
#include "rules/cards.h"

#include <gtest/gtest.h>

namespace {

using Tavrin::Cards;
using Tavrin::Model::Card;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;

TEST(Cards, JsonForms) {
    const Cards two{Card(CardSuit::Spades, CardRank::Ace), Card(CardSuit::Hearts, CardRank::Ten)};
    const char* twoText = R"({"_cards":[{"_rank":14,"_suit":3},{"_rank":10,"_suit":1}]})";
    EXPECT_EQ(two.ToJson(), twoText);
    EXPECT_EQ(Cards::FromJson(twoText), two);
    EXPECT_EQ(Cards().ToJson(), R"({"_cards":[]})");
    EXPECT_TRUE(Cards::FromJson(R"({"_cards":[]})").empty());
    // A missing "_cards" reads as an empty list, not as an error.
    EXPECT_TRUE(Cards::FromJson(R"({})").empty());
}

TEST(Cards, AbsentAndMalformed) {
    // Only empty text means absent.
    EXPECT_FALSE(Cards::FromJsonOrAbsent("").has_value());
    const auto empty = Cards::FromJsonOrAbsent(R"({"_cards":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    const char* bad[] = {"{", R"({"_cards":{}})",
                         R"({"_cards":[{"_rank":14,"_suit":3},{"_rank":0,"_suit":1}]})",
                         R"({"_cards":[null]})", "null"};
    // One bad card spoils the whole list: the ace of spades before the rank 0 is not kept. The
    // text "null" is an error too, not another way to say absent.
    for (const char* text : bad)
        EXPECT_THROW(Cards::FromJsonOrAbsent(text), Engine::JsonError) << text;
}

TEST(Cards, KeepsTheOrderOfAnySequence) {
    // The nine of clubs stands at both ends, so sorting or dropping repeats would show.
    const std::vector<Card> source{Card(CardSuit::Clubs, CardRank::Nine),
                                   Card(CardSuit::Spades, CardRank::Two),
                                   Card(CardSuit::Clubs, CardRank::Nine)};
    const Cards cards(source);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(std::vector<Card>(cards.begin(), cards.end()), source);
}

}  // namespace
