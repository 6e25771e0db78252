#pragma once

namespace Tavrin {

// The keys of the room's custom properties: the round state written by the round engine's
// client, and the table state written by the table controllers.
struct RoomPropertyKeys {
    static constexpr const char* PlayerId = "PlayerId";
    static constexpr const char* PlayStatus = "PlayStatus";
    static constexpr const char* Round = "Round";
    static constexpr const char* TopCardIndex = "TopCardIndex";
    static constexpr const char* OtherPlayerCount = "OtherPlayerCount";
    static constexpr const char* TotalCurrentBet = "TotalCurrentBet";
    static constexpr const char* TurnTimeElapsed = "TurnTimeElapsed";
    static constexpr const char* CurrentPlayerAndBets = "CurrentPlayerAndBets";
    static constexpr const char* LevelManagerCurrentState = "LevelManagerCurrentState";
    static constexpr const char* GameCount = "GameCount";
    static constexpr const char* CurrentBankerGameCount = "CurrentBankerGameCount";
    static constexpr const char* TimeLeftToRestart = "TimeLeftToRestart";
    static constexpr const char* RoomFakeUsers = "RoomFakeUsers";
    static constexpr const char* RoomInfo = "RoomInfo";
};

// The keys of each client's own custom player properties.
struct PlayerPropertyKeys {
    static constexpr const char* ExpectedIndex = "ExpectedIndex";
    static constexpr const char* BackendId = "BackendId";
};

}  // namespace Tavrin
