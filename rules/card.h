#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/json_error.h"
#include "rules/card_color.h"
#include "rules/card_rank.h"
#include "rules/card_suit.h"

namespace Tavrin::Model {

// One playing card. A small immutable value: the deck, a seat's card list and a hand each hold
// copies, which is the same as sharing one card since nothing changes a card once made.
//
// Its JSON form is {"_rank":R,"_suit":S} with the enumeration values. Reading rejects a card
// whose rank or suit is outside its enumeration (a peer may send anything), so every card in
// the game is a real one.
class Card {
  public:
    // No card (rank 0); only the JSON reader starts from it.
    constexpr Card() = default;
    constexpr Card(CardSuit suit, CardRank rank) : _rank(rank), _suit(suit) {}

    constexpr CardRank Rank() const { return _rank; }
    constexpr CardSuit Suit() const { return _suit; }
    constexpr void SetRank(CardRank rank) { _rank = rank; }
    constexpr void SetSuit(CardSuit suit) { _suit = suit; }

    constexpr CardColor Color() const {
        return _suit == CardSuit::Hearts || _suit == CardSuit::Diamonds ? CardColor::Red : CardColor::Black;
    }
    constexpr int Number() const { return static_cast<int>(_rank); }
    // "J", "Q", "K", "A" for the court cards and the ace, else the number ("2" to "10").
    std::string NumberString() const;

    // By rank, then by suit (Clubs < Hearts < Diamonds < Spades): -1, 0 or 1.
    constexpr int CompareTo(const Card& other) const {
        if (_rank != other._rank)
            return _rank < other._rank ? -1 : 1;
        if (_suit != other._suit)
            return _suit < other._suit ? -1 : 1;
        return 0;
    }
    constexpr bool operator==(const Card& other) const = default;

    // "A of Spades", "10 of Hearts".
    std::string ToString() const;

    constexpr bool IsValid() const { return Model::IsValid(_rank) && Model::IsValid(_suit); }

    std::string ToJson() const;
    // Throws Engine::JsonError for malformed text or a card that does not exist.
    static Card FromJson(std::string_view text);

    // The JSON fields; a read also checks that the card exists.
    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& visit) {
        visit("_rank", self._rank);
        visit("_suit", self._suit);
        if constexpr (!std::is_const_v<Self>) {
            if (!self.IsValid())
                ThrowInvalidJsonCard(self);
        }
    }

  private:
    [[noreturn]] static void ThrowInvalidJsonCard(const Card& card);

    CardRank _rank{};
    CardSuit _suit{};
};

}  // namespace Tavrin::Model
