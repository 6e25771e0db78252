#pragma once
#include <cstdint>
#include <string>

#include "table/player_round_status.h"
#include "table/player_status.h"
#include "table/table_message.h"

namespace Tavrin {

// The seat messages: the whole vocabulary a seat object speaks on every client of a room. Each
// state message is kept (the latest of its name), so that clients who join later rebuild the seat
// from them; each action message is sent once and not kept. The seat's
// owner sends what its controller decides; the round engine's client and the master client
// also write the seats they do not own (cards, results, balances; seating and resets).
//
// Texts carry the JSON forms of the table: a BetResult (or empty for none), a card list, one
// card; BetResultWithPlayerRPC's second text is the seat ids joined with ",".
namespace SeatMessages {

inline constexpr MessageSenders Owner = MessageSenders::ObjectOwner;
inline constexpr MessageSenders Authority =
    MessageSenders::ObjectOwner | MessageSenders::EngineClient | MessageSenders::MasterClient;
inline constexpr Kept State = Kept::LatestOfItsName;
inline constexpr Kept Action = Kept::No;
using Int = std::int32_t;
using Text = std::string;

// clang-format off
//                                          name                      sent by    kept    arguments
using SetStatus              = TableMessage<"SetStatus",              Authority, State,  PlayerStatus>;
using SetRoundStatus         = TableMessage<"SetRoundStatus",         Authority, State,  PlayerRoundStatus>;
using SetIndex               = TableMessage<"SetIndex",               Authority, State,  Int>;
using SetAvatarUrl           = TableMessage<"SetAvatarUrl",           Owner,     State,  Text>;
using SetPlayerName          = TableMessage<"SetPlayerName",          Owner,     State,  Text>;
using SetPlayerBalance       = TableMessage<"SetPlayerBalance",       Authority, State,  Int>;
using SetBet                 = TableMessage<"SetBet",                 Authority, State,  Int>;
using SetPlayerBetResult     = TableMessage<"SetPlayerBetResult",     Authority, State,  Text>;
using SetCards               = TableMessage<"SetCards",               Authority, State,  Text>;
using SetTurning             = TableMessage<"SetTurning",             Authority, State,  bool>;
using SetBanker              = TableMessage<"SetBanker",              Authority, State,  bool>;
using SetId                  = TableMessage<"SetId",                  Owner,     State,  Int>;

using AddCardRPC             = TableMessage<"AddCardRPC",             Authority, Action, Text>;
using DrawRPC                = TableMessage<"DrawRPC",                Owner,     Action>;
using StandRPC               = TableMessage<"StandRPC",               Owner,     Action>;
using BetRPC                 = TableMessage<"BetRPC",                 Owner,     Action, Int>;
using StartBettingRPC        = TableMessage<"StartBettingRPC",        Authority, Action>;
using FailBettingRPC         = TableMessage<"FailBettingRPC",         Authority, Action>;
using StartTurnRPC           = TableMessage<"StartTurnRPC",           Authority, Action>;
using ApplyResultRPC         = TableMessage<"ApplyResultRPC",         Authority, Action, Text>;
using BetResultWithPlayerRPC = TableMessage<"BetResultWithPlayerRPC", Authority, Action, Text, Text>;
using ShowAllCardsFun        = TableMessage<"ShowAllCardsFun",        Authority, Action>;
using ResetForNextGameRPC    = TableMessage<"ResetForNextGameRPC",    Authority, Action>;
using ShowToastRPC           = TableMessage<"ShowToastRPC",           Authority, Action, Text>;
using SendMessageRPC         = TableMessage<"SendMessageRPC",         Owner,     Action, Text>;
// clang-format on

}  // namespace SeatMessages

}  // namespace Tavrin
