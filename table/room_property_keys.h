#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/game_play_status.h"
#include "table/property_key.h"

namespace Tavrin {

// The room's custom properties: the round state written by the round engine's client, and the
// table state written by the table controllers. Every key but RoomInfo reads as 0 or the empty
// text when the room does not have it.
struct RoomPropertyKeys {
    using W = PropertyWriters;
    static constexpr RoomPropertyKey<std::int32_t> PlayerId{"PlayerId", W::RoundEngine};
    static constexpr RoomPropertyKey<GamePlayStatus> PlayStatus{"PlayStatus", W::RoundEngine};
    static constexpr RoomPropertyKey<std::int32_t> Round{"Round", W::RoundEngine};
    static constexpr RoomPropertyKey<std::int32_t> TopCardIndex{"TopCardIndex", W::RoundEngine};
    static constexpr RoomPropertyKey<std::int32_t> OtherPlayerCount{"OtherPlayerCount", W::RoundEngine};
    static constexpr RoomPropertyKey<std::int32_t> TotalCurrentBet{"TotalCurrentBet", W::RoundEngine};
    // Written at every step of a running turn or betting window; other clients draw their
    // turn timers from it.
    static constexpr RoomPropertyKey<float> TurnTimeElapsed{"TurnTimeElapsed", W::RoundEngine};
    // The bet list's JSON form.
    static constexpr RoomPropertyKey<std::string> CurrentPlayerAndBets{"CurrentPlayerAndBets",
                                                                       W::RoundEngine};
    // The table controller's state.
    static constexpr RoomPropertyKey<std::int32_t> LevelManagerCurrentState{
        "LevelManagerCurrentState", W::MasterClient | W::RoundStarter};
    static constexpr RoomPropertyKey<std::int32_t> GameCount{"GameCount", W::RoundStarter};
    static constexpr RoomPropertyKey<std::int32_t> CurrentBankerGameCount{"CurrentBankerGameCount",
                                                                          W::RoundStarter};
    static constexpr RoomPropertyKey<float> TimeLeftToRestart{"TimeLeftToRestart", W::MasterClient};
    // The seated fake users' ids joined with ",".
    static constexpr RoomPropertyKey<std::string> RoomFakeUsers{"RoomFakeUsers", W::MasterClient};
    // The table kind's id: an initial property of the room, listed in the lobby for matching.
    static constexpr RoomPropertyKey<std::string> RoomInfo{"RoomInfo", W::CreatingClient};

    // The writers of the key of that name; none for a key the table does not declare.
    static std::optional<PropertyWriters> WritersOf(std::string_view name);
};

// The keys of each client's own custom player properties, and what they read as when absent.
struct PlayerPropertyKeys {
    static constexpr PlayerPropertyKey<std::int32_t> ExpectedIndex{"ExpectedIndex", -1};
    static constexpr PlayerPropertyKey<std::string> BackendId{"BackendId", "1"};
};

}  // namespace Tavrin
