#pragma once
#include <cstdint>

#include "table/table_message.h"

namespace Tavrin {

// The online table controller's messages, sent through the controller's fixed network identity
// to every client of the room and never kept: together with the seat messages and the property
// keys they are the whole multiplayer protocol of the table. The controller's object is a scene
// object, so its owner is the master client.
namespace ControllerMessages {

inline constexpr MessageSenders Master = MessageSenders::MasterClient;
// The client that completed the round: the engine's, or the master client after the banker's
// departure.
inline constexpr MessageSenders RoundCompleter = MessageSenders::EngineClient | MessageSenders::MasterClient;

using OnJoinedPlayerIn = TableMessage<"OnJoinedPlayerIn", Master, Kept::No, std::int32_t, std::int32_t>;
using StartTheGame = TableMessage<"StartTheGame", Master, Kept::No, std::int32_t>;
using GameManagerOnGameCompleted = TableMessage<"GameManagerOnGameCompleted", RoundCompleter, Kept::No>;

}  // namespace ControllerMessages

}  // namespace Tavrin
