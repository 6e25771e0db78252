/*
 * Checks how a JackHand is scored, named and ranked against another. Hand builds one from short
 * text, and tables of cases then go through points, type and result text, and through comparison
 * in both directions. Type comes before points when hands are compared: a special two-card hand
 * beats five cards within 21, and those beat a normal hand. Card order within a hand matters as
 * well, since the first card can settle a tie.
 */
#include "rules/jack_hand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "rules/jack_hand_extensions.h"

namespace {

using Tavrin::Model::Card;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;
using Tavrin::Model::HandType;
using Tavrin::Model::JackHand;

// "AS KH" -> ace of spades, king of hearts.
JackHand Hand(const std::string& text) {
    std::istringstream in(text);
    std::vector<Card> cards;
    for (std::string word; in >> word;) {
        // The last letter is the suit and the rest the rank, so "10D" splits into "10" and "D".
        const std::string number = word.substr(0, word.size() - 1);
        // The place of a letter is the value of its suit: C 0, H 1, D 2, S 3. Reordering them
        // would build other cards.
        const std::string suits = "CHDS";
        int rank = number == "J"   ? 11
                   : number == "Q" ? 12
                   : number == "K" ? 13
                   : number == "A" ? 14
                                   : std::stoi(number);
        cards.emplace_back(static_cast<CardSuit>(suits.find(word.back())), static_cast<CardRank>(rank));
    }
    return JackHand(cards);
}

// The worth of an ace depends on the hand. It is 11 in AS 9H (20), 10 in AS 5H 5D (20), but 1 in
// AS 9H 5D, where 10 would make 24; four aces make just 4. Five cards within 21 count as 21 points
// while the absolute sum stays, as in 15 against 21; with 22, or with a sixth card, the hand is
// normal again.
TEST(JackHand, ValuesTypesAndTexts) {
    struct Case {
        const char* hand;
        int absolute;
        int points;
        HandType type;
        const char* result;
    };
    const Case cases[] = {
        {"", 0, 0, HandType::Normal, "0 Points"},
        {"AS", 11, 11, HandType::Normal, "11 Points"},
        {"AS KH", 21, 21, HandType::SpecialTwoCard, "Black Jack"},
        {"10D AC", 21, 21, HandType::SpecialTwoCard, "Black Jack"},
        {"AS AH", 21, 21, HandType::SpecialTwoCard, "CC"},
        {"AS 9H", 20, 20, HandType::Normal, "20 Points"},
        {"KS QH", 20, 20, HandType::Normal, "20 Points"},
        {"AS 5H 5D", 20, 20, HandType::Normal, "20 Points"},
        {"AS 9H 5D", 15, 15, HandType::Normal, "15 Points"},
        {"AS AH 9D", 20, 20, HandType::Normal, "20 Points"},
        {"AS AH AD", 21, 21, HandType::Normal, "21 Points"},
        {"AS AH KD", 21, 21, HandType::Normal, "21 Points"},
        {"KS QH 5D", 25, 25, HandType::Normal, "25 Points"},
        {"KS QH AD", 21, 21, HandType::Normal, "21 Points"},
        {"KS QH 2D AC", 23, 23, HandType::Normal, "23 Points"},
        {"AS AH AD AC", 4, 4, HandType::Normal, "4 Points"},
        {"AS 10H 5D 5C", 21, 21, HandType::Normal, "21 Points"},
        {"2S 3H 4D 5C AS", 15, 21, HandType::FiveHigher, "5 Cards"},
        {"2S 3H 4D 5C 7S", 21, 21, HandType::FiveHigher, "5 Cards"},
        {"10S 5H 3D 2C 2S", 22, 22, HandType::Normal, "22 Points"},
        {"2S 2H 2D 2C 3S 3H", 14, 14, HandType::Normal, "14 Points"},
    };
    for (const auto& c : cases) {
        const JackHand hand = Hand(c.hand);
        EXPECT_EQ(hand.AbsolutePoints(), c.absolute) << c.hand;
        EXPECT_EQ(hand.Points(), c.points) << c.hand;
        EXPECT_EQ(hand.HandType(), c.type) << c.hand;
        EXPECT_EQ(Tavrin::Model::JackHandExtensions::Result(hand), c.result) << c.hand;
    }
}

// Special hands all have 21 points, so they are ranked by the sum of card numbers instead: ace and
// ten make 14 + 10 = 24, ace and jack 25, two aces 28. On equal sums only the first cards are
// compared, by rank and then suit. Normal hands go by points alone and may tie.
TEST(JackHand, CompareTo) {
    struct Case {
        const char* left;
        const char* right;
        int expected;
    };
    const Case cases[] = {
        {"2S 3H 4D 5C AS", "AS 10H 5D 5C", 1},    // five cards beat a normal 21
        {"2S 3H 4D 5C AS", "2D 2H 4S 5D 6C", 0},  // all five-card hands are equal
        {"AD 10C", "2S 3H 4D 5C AS", 1},          // any special hand beats a five-card hand
        {"AS KH", "KC AD", 1},                    // sums 27 tie, ace first beats king first
        {"AH KS", "AD KC", -1},                   // first cards tie on rank, hearts below diamonds
        {"AS AH", "AS KH", 1},                    // two aces beat ace-king
        {"AS 10H", "AS JH", -1},                  // 24 below 25
        {"AD KD", "AD QD", 1},
        {"AS KH", "AS KD", 0},      // equal only when the first cards are the same card
        {"KS QH", "KD 9H", 1},      // 20 against 19
        {"10S 8H", "9D 9H", 0},     // 18 against 18
        {"KS QH 5D", "10S KH", 1},  // no notion of busting here: 25 above 20
        {"KS QH 5D", "AS KH", -1},
    };
    for (const auto& c : cases) {
        const JackHand left = Hand(c.left), right = Hand(c.right);
        EXPECT_EQ(left.CompareTo(right), c.expected) << c.left << " vs " << c.right;
        // The swapped call must give the opposite sign, which catches a rule that looks at only
        // one side.
        EXPECT_EQ(right.CompareTo(left), -c.expected) << c.right << " vs " << c.left;
        // The operators have to agree with CompareTo, ties included: at 0 both >= and <= hold
        // while > and < do not.
        EXPECT_EQ(left > right, c.expected > 0) << c.left << " vs " << c.right;
        EXPECT_EQ(left < right, c.expected < 0) << c.left << " vs " << c.right;
        EXPECT_EQ(left >= right, c.expected >= 0) << c.left << " vs " << c.right;
        EXPECT_EQ(left <= right, c.expected <= 0) << c.left << " vs " << c.right;
    }
}

TEST(JackHand, ProgrammingErrors) {
    const JackHand hand = Hand("AS KH");
    // Caught by hand because EXPECT_THROW does not look at the message, and the exact text is
    // checked here.
    try {
        hand.CompareTo(nullptr);
        FAIL() << "no error";
    } catch (const Engine::InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot Compare Card With Null");
    }
    // Both sides must be special two-card hands: three cards on the right and one on the left are
    // each refused.
    EXPECT_THROW(JackHand::CompareSpecialHand(hand, Hand("AS KH 2C")), Engine::InvalidOperation);
    EXPECT_THROW(JackHand::CompareSpecialHand(Hand("AS"), hand), Engine::InvalidOperation);
}

TEST(JackHand, KeepsItsOwnCopyOfTheCards) {
    std::vector<Card> source{Card(CardSuit::Spades, CardRank::Ace), Card(CardSuit::Hearts, CardRank::King)};
    const JackHand hand(source);
    // Growing the source may also move its storage, so a hand that merely pointed into it would
    // break here. A third card would also cost it the special type.
    source.push_back(Card(CardSuit::Clubs, CardRank::Two));
    EXPECT_EQ(hand.Cards().size(), 2u);
    EXPECT_EQ(hand.HandType(), HandType::SpecialTwoCard);
}

}  // namespace
