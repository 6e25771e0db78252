#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "rules/fwd.h"

namespace Tavrin {

struct BetResult;
class PlayerAndBets;

// Fast writers (and a fast reader) of the table's compact JSON wire forms. They give exactly
// the text the engine's JSON utility gives for the same value (tests hold them to it); seat
// messages and the bet list are written many times per round, so they skip building a tree.
class WireForms {
  public:
    static std::string CardJson(const Model::Card& card);
    static std::string CardsJson(const Cards& cards);
    static std::string BetResultJson(const BetResult& result);
    static std::string PlayerAndBetsJson(const PlayerAndBets& bets);
    // Reads exactly the compact form BetResultJson writes; none for any other text (the caller
    // then uses the general reader).
    static std::optional<BetResult> ReadCompactBetResult(std::string_view text);
};

}  // namespace Tavrin
