#pragma once

#include <concepts>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "platform/engine/invalid_operation.h"
#include "rules/card.h"
#include "rules/hand_type.h"

namespace Tavrin::Model {

// The value of a seat's cards under the table's rules, and the order of two hands. Built fresh
// from a seat's cards whenever it is needed; it never changes afterwards. Every client values
// hands itself; only the round engine turns comparisons into results.
class JackHand {
  public:
    JackHand() = default;
    JackHand(std::initializer_list<Card> cards) : _cards(cards) {}
    template <class Sequence>
    requires(!std::same_as<std::remove_cvref_t<Sequence>, JackHand>) explicit JackHand(const Sequence& cards)
        : _cards(std::begin(cards), std::end(cards)) {}

    // A copy of the cards, first-dealt first.
    std::vector<Card> Cards() const { return _cards; }
    std::size_t Count() const { return _cards.size(); }

    // The raw value: an ace is 11 in up to two cards (the sum capped at 21), 10 or 1 in three,
    // 1 in four or more. It may exceed 21.
    int AbsolutePoints() const;
    Model::HandType HandType() const;
    // 21 for a five-card hand, otherwise AbsolutePoints.
    int Points() const;

    // -1, 0 or 1. Does not know about busting: boomed hands are settled before comparing.
    int CompareTo(const JackHand& other) const;
    // Raises Engine::InvalidOperation "Cannot Compare Card With Null" for an absent hand.
    int CompareTo(const JackHand* other) const;
    // Two two-card hands: by the sum of rank values, then by the first cards.
    static int CompareSpecialHand(const JackHand& hand1, const JackHand& hand2);

  private:
    std::vector<Card> _cards;
};

inline bool operator<(const JackHand& a, const JackHand& b) {
    return a.CompareTo(b) < 0;
}
inline bool operator>(const JackHand& a, const JackHand& b) {
    return a.CompareTo(b) > 0;
}
inline bool operator<=(const JackHand& a, const JackHand& b) {
    return a.CompareTo(b) <= 0;
}
inline bool operator>=(const JackHand& a, const JackHand& b) {
    return a.CompareTo(b) >= 0;
}

}  // namespace Tavrin::Model
