/*
 * Values a hand from its cards and orders two hands. AbsolutePoints counts aces by hand size,
 * HandType classifies from that count, and Points adjusts it for five-card hands. CompareTo looks
 * at the kind first and at points only between two normal hands. Nothing is cached, so each call
 * counts the cards again.
 */
#include "rules/jack_hand.h"

#include <algorithm>

#include "platform/engine/invalid_operation.h"

namespace Tavrin::Model {

namespace {

constexpr int BLACK_JACK = 21;

bool IsAce(const Card& card) {
    return card.Rank() == CardRank::Ace;
}

// Tens and court cards count 10; the ace is counted by the caller.
int NonAceValue(const Card& card) {
    return std::min(card.Number(), 10);
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int JackHand::AbsolutePoints() const {
    int others = 0;
    int aces = 0;
    for (const Card& card : _cards) {
        if (IsAce(card))
            ++aces;
        else
            others += NonAceValue(card);
    }
    const std::size_t n = _cards.size();
    // The cap matters for two aces, 22 brought down to 21, which makes the pair a SpecialTwoCard.
    // An empty hand is worth 0.
    if (n <= 2)
        return std::min(others + 11 * aces, BLACK_JACK);
    if (n == 3) {
        if (others + 10 * aces <= BLACK_JACK)
            return others + 10 * aces;
        // Each ace is 1 or 10: as many tens as still stay at or under 21.
        int value = others + aces;
        // Raising an ace from 1 to 10 adds 9. Ace, ace, nine starts at 11, goes to 20 and stops,
        // as 29 is too much; ace, king, five stays at 16.
        for (int m = 0; m < aces && value + 9 <= BLACK_JACK; ++m)
            value += 9;
        return value;
    }
    return others + aces;
}

// Works from AbsolutePoints, not Points, because Points calls this method and the two would
// recurse without end.
Model::HandType JackHand::HandType() const {
    const int points = AbsolutePoints();
    if (_cards.size() == 2 && points == BLACK_JACK && std::any_of(_cards.begin(), _cards.end(), IsAce))
        return HandType::SpecialTwoCard;
    // Five cards over 21 stay Normal, so Points reports their real total instead of 21.
    if (_cards.size() == 5 && points <= BLACK_JACK)
        return HandType::FiveHigher;
    return HandType::Normal;
}

int JackHand::Points() const {
    return HandType() == HandType::FiveHigher ? BLACK_JACK : AbsolutePoints();
}

int JackHand::CompareTo(const JackHand* other) const {
    if (!other)
        throw Engine::InvalidOperation("Cannot Compare Card With Null");
    return CompareTo(*other);
}

int JackHand::CompareTo(const JackHand& other) const {
    const Model::HandType mine = HandType();
    const Model::HandType theirs = other.HandType();
    if (mine != theirs)
        return mine > theirs ? 1 : -1;
    switch (mine) {
        case HandType::SpecialTwoCard:
            return CompareSpecialHand(*this, other);
        case HandType::FiveHigher:
            // Any two five-card hands of this kind tie, whether they count 15 or 21.
            return 0;
        case HandType::Normal:
            break;
    }
    // Totals over 21 are not treated specially: 25 against 20 gives 1, so the caller must deal
    // with such hands first.
    return Sign(Points() - other.Points());
}

int JackHand::CompareSpecialHand(const JackHand& hand1, const JackHand& hand2) {
    if (hand1._cards.size() != 2 || hand2._cards.size() != 2)
        throw Engine::InvalidOperation();
    // Rank values here, not card values: the ace is 14 and the court cards 11 to 13.
    auto rankSum = [](const JackHand& hand) { return hand._cards[0].Number() + hand._cards[1].Number(); };
    // Two aces make 28 and beat ace and king at 27, which beat ace and ten at 24, though all three
    // count 21 points.
    const int sum1 = rankSum(hand1);
    const int sum2 = rankSum(hand2);
    if (sum1 != sum2)
        return sum1 > sum2 ? 1 : -1;
    // On equal sums the deal order matters: ace then king beats king then ace, because only the
    // first cards are compared, by rank and then suit.
    return hand1._cards[0].CompareTo(hand2._cards[0]);
}

}  // namespace Tavrin::Model
