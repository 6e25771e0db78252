#pragma once
// The card identity as plain integers, the enumeration values of the card rules (suits Clubs 0,
// Hearts 1, Diamonds 2, Spades 3; ranks Two 2 through Ace 14), so the pictures need nothing of them.

namespace Tavrin::Art {

inline constexpr int SUIT_CLUBS = 0;
inline constexpr int SUIT_HEARTS = 1;
inline constexpr int SUIT_DIAMONDS = 2;
inline constexpr int SUIT_SPADES = 3;
inline constexpr int SUIT_COUNT = 4;

inline constexpr int RANK_TWO = 2;
inline constexpr int RANK_TEN = 10;
inline constexpr int RANK_JACK = 11;
inline constexpr int RANK_QUEEN = 12;
inline constexpr int RANK_KING = 13;
inline constexpr int RANK_ACE = 14;
inline constexpr int RANK_COUNT = 13;

constexpr bool IsValidSuit(int suit) {
    return suit >= SUIT_CLUBS && suit <= SUIT_SPADES;
}
constexpr bool IsValidRank(int rank) {
    return rank >= RANK_TWO && rank <= RANK_ACE;
}
constexpr bool IsRedSuit(int suit) {
    return suit == SUIT_HEARTS || suit == SUIT_DIAMONDS;
}

}  // namespace Tavrin::Art
