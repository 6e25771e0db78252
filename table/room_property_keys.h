#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rooms/name.h"
#include "table/game_play_status.h"
#include "table/wire_value.h"

namespace Tavrin {

// Who writes a room property. The room service lets any member write any key (last writer
// wins); the table keeps each key to these writers, so that a client reading it knows whose
// word it holds.
struct PropertyWriters {
    enum Role : unsigned { RoundEngine = 1, MasterClient = 2, RoundStarter = 4, CreatingClient = 8 };

    // Public so that a set of writers can be checked at compile time.
    unsigned roles = 0;

    constexpr PropertyWriters(Role role) : roles(role) {}
    constexpr bool Allows(Role role) const { return (roles & role) != 0; }
    friend constexpr PropertyWriters operator|(PropertyWriters a, PropertyWriters b) {
        PropertyWriters both = a;
        both.roles |= b.roles;
        return both;
    }
};

constexpr PropertyWriters operator|(PropertyWriters::Role a, PropertyWriters::Role b) {
    return PropertyWriters(a) | PropertyWriters(b);
}

// What a read gives in place of an absent value of type T.
template <class T>
using WireFallback = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

// A room property: its key on the wire, the type of its value and its writers.
template <class T>
struct RoomPropertyKey {
    using Value = T;
    Rooms::Name name;
    PropertyWriters writers;
};

// A player property: each client writes its own (the room service refuses the others).
template <class T>
struct PlayerPropertyKey {
    using Value = T;
    Rooms::Name name;
    WireFallback<T> absent;
};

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
};

// The keys of each client's own custom player properties, and what they read as when absent.
struct PlayerPropertyKeys {
    static constexpr PlayerPropertyKey<std::int32_t> ExpectedIndex{"ExpectedIndex", -1};
    static constexpr PlayerPropertyKey<std::string> BackendId{"BackendId", "1"};
};

}  // namespace Tavrin
