/*
 * Turns a hand into its short result text: the hand type picks a fixed label, and a normal hand
 * falls through to its points.
 */
#include "rules/jack_hand_extensions.h"

#include <algorithm>

#include "rules/jack_hand.h"

namespace Tavrin::Model::JackHandExtensions {

std::string Result(const JackHand& hand) {
    switch (hand.HandType()) {
        case HandType::SpecialTwoCard: {
            const auto cards = hand.Cards();
            // Two aces share this type with the other special pairs, so the ranks choose the
            // label.
            const bool allAces = std::all_of(cards.begin(), cards.end(),
                                             [](const Card& c) { return c.Rank() == CardRank::Ace; });
            return allAces ? "CC" : "Black Jack";
        }
        case HandType::FiveHigher:
            return "5 Cards";
        case HandType::Normal:
            break;
    }
    return std::to_string(hand.Points()) + " Points";
}

}  // namespace Tavrin::Model::JackHandExtensions
