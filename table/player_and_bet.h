#pragma once
#include "platform/engine/json_fields.h"

namespace Tavrin {

// One entry of the bet list: a seat's id and its bet.
struct PlayerAndBet {
    int playerId = 0;
    int bet = 0;

    bool operator==(const PlayerAndBet&) const = default;
    TAVRIN_JSON_FIELDS(playerId, bet)
};

}  // namespace Tavrin
