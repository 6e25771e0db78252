#pragma once
#include "platform/rooms/name.h"

namespace Tavrin {

// The keys of the room's custom properties: the round state written by the round engine's
// client, and the table state written by the table controllers.
struct RoomPropertyKeys {
    static constexpr Rooms::Name PlayerId = "PlayerId";
    static constexpr Rooms::Name PlayStatus = "PlayStatus";
    static constexpr Rooms::Name Round = "Round";
    static constexpr Rooms::Name TopCardIndex = "TopCardIndex";
    static constexpr Rooms::Name OtherPlayerCount = "OtherPlayerCount";
    static constexpr Rooms::Name TotalCurrentBet = "TotalCurrentBet";
    static constexpr Rooms::Name TurnTimeElapsed = "TurnTimeElapsed";
    static constexpr Rooms::Name CurrentPlayerAndBets = "CurrentPlayerAndBets";
    static constexpr Rooms::Name LevelManagerCurrentState = "LevelManagerCurrentState";
    static constexpr Rooms::Name GameCount = "GameCount";
    static constexpr Rooms::Name CurrentBankerGameCount = "CurrentBankerGameCount";
    static constexpr Rooms::Name TimeLeftToRestart = "TimeLeftToRestart";
    static constexpr Rooms::Name RoomFakeUsers = "RoomFakeUsers";
    static constexpr Rooms::Name RoomInfo = "RoomInfo";
};

// The keys of each client's own custom player properties.
struct PlayerPropertyKeys {
    static constexpr Rooms::Name ExpectedIndex = "ExpectedIndex";
    static constexpr Rooms::Name BackendId = "BackendId";
};

}  // namespace Tavrin
