#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/card.h"

// The short written form of a card for tools and players: its NumberString followed by a suit
// letter C, H, D or S ("AS", "10H", "KD"). Letters may be given in either case.
class CardNotation {
  public:
    // None for anything that is not exactly one card.
    static std::optional<Tavrin::Model::Card> Parse(std::string_view text);
    static std::string Format(const Tavrin::Model::Card& card);
};
