/*
 * Pins down what a Card shows, how it sorts and how it is stored. Ranks run from 2 to 14 with the
 * ace high, and suits from 0 to 3 as clubs, hearts, diamonds, spades; the same numbers serve both
 * the order and the JSON. Reading back goes through FromJson, which throws for a card outside
 * those ranges.
 */
#include "rules/card.h"

#include <gtest/gtest.h>

namespace {

using Tavrin::Model::Card;
using Tavrin::Model::CardColor;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;

TEST(Card, TextsAndColours) {
    struct Case {
        Card card;
        const char* numberString;
        const char* text;
        CardColor color;
    };
    const Case cases[] = {
        {{CardSuit::Spades, CardRank::Ace}, "A", "A of Spades", CardColor::Black},
        {{CardSuit::Hearts, CardRank::Ten}, "10", "10 of Hearts", CardColor::Red},
        {{CardSuit::Diamonds, CardRank::Jack}, "J", "J of Diamonds", CardColor::Red},
        {{CardSuit::Clubs, CardRank::Queen}, "Q", "Q of Clubs", CardColor::Black},
        {{CardSuit::Hearts, CardRank::King}, "K", "K of Hearts", CardColor::Red},
        {{CardSuit::Clubs, CardRank::Two}, "2", "2 of Clubs", CardColor::Black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.NumberString(), c.numberString) << c.text;
        EXPECT_EQ(c.card.ToString(), c.text);
        EXPECT_EQ(c.card.Color(), c.color) << c.text;
    }
    // The ace counts 14 here, not 1 or 11; points in a hand are a separate matter.
    EXPECT_EQ(Card(CardSuit::Spades, CardRank::Ace).Number(), 14);
}

// Suit only breaks a tie in rank: the king of spades (13, 3) is below the ace of diamonds (14, 2),
// though its suit is higher. Results are exactly -1, 0 or 1, and swapping the sides flips the
// sign.
TEST(Card, CompareToByRankThenSuit) {
    const Card aceSpades(CardSuit::Spades, CardRank::Ace);
    const Card aceDiamonds(CardSuit::Diamonds, CardRank::Ace);
    const Card kingSpades(CardSuit::Spades, CardRank::King);
    const Card twoClubs(CardSuit::Clubs, CardRank::Two);
    EXPECT_EQ(aceSpades.CompareTo(aceDiamonds), 1);
    EXPECT_EQ(aceDiamonds.CompareTo(aceSpades), -1);
    EXPECT_EQ(twoClubs.CompareTo(twoClubs), 0);
    EXPECT_EQ(kingSpades.CompareTo(aceDiamonds), -1);
    EXPECT_EQ(Card(CardSuit::Hearts, CardRank::Five).CompareTo(Card(CardSuit::Clubs, CardRank::Five)), 1);
}

TEST(Card, JsonForm) {
    // The whole text is compared, so field names, their order and the lack of spaces are all part
    // of the form.
    EXPECT_EQ(Card(CardSuit::Spades, CardRank::Ace).ToJson(), R"({"_rank":14,"_suit":3})");
    EXPECT_EQ(Card(CardSuit::Hearts, CardRank::Ten).ToJson(), R"({"_rank":10,"_suit":1})");
    EXPECT_EQ(Card::FromJson(R"({"_rank":10,"_suit":1})"), Card(CardSuit::Hearts, CardRank::Ten));
    // Key order does not matter on reading, unknown keys are ignored.
    EXPECT_EQ(Card::FromJson(R"({"_suit":0,"x":1,"_rank":2})"), Card(CardSuit::Clubs, CardRank::Two));
}

TEST(Card, JsonRejectsCardsThatDoNotExist) {
    const char* bad[] = {
        R"({"_rank":1,"_suit":0})",
        R"({"_rank":15,"_suit":0})",
        R"({"_rank":14,"_suit":4})",
        R"({"_rank":14,"_suit":-1})",
        R"({"_suit":3})",
        R"({})",
        R"({"_rank":"A","_suit":3})",
        R"([14,3])",
        R"({"_rank":14,)",
        "",
    };
    // The list covers ranks just outside 2 to 14, suits just outside 0 to 3, missing fields, a
    // rank given as text, an array in place of an object, cut-off text and no text. Each ends in
    // the same JsonError, so callers need one handler.
    for (const char* text : bad)
        EXPECT_THROW(Card::FromJson(text), Engine::JsonError) << text;
}

}  // namespace
