/*
 * Finds who may write a room property by comparing the name with each listed key in turn. The list
 * is kept by hand: a key added to RoomPropertyKeys needs a line here too, or it is answered as
 * undeclared.
 */
#include "table/room_property_keys.h"

namespace Tavrin {

std::optional<PropertyWriters> RoomPropertyKeys::WritersOf(std::string_view name) {
    using K = RoomPropertyKeys;
    std::optional<PropertyWriters> found;
    // Generic because the keys differ in value type; after a match the remaining calls do nothing.
    const auto look = [&](const auto& key) {
        if (!found && key.name.text == name)
            found = key.writers;
    };
    look(K::PlayerId);
    look(K::PlayStatus);
    look(K::Round);
    look(K::TopCardIndex);
    look(K::OtherPlayerCount);
    look(K::TotalCurrentBet);
    look(K::TurnTimeElapsed);
    look(K::CurrentPlayerAndBets);
    look(K::LevelManagerCurrentState);
    look(K::GameCount);
    look(K::CurrentBankerGameCount);
    look(K::TimeLeftToRestart);
    look(K::RoomFakeUsers);
    look(K::RoomInfo);
    return found;
}

}  // namespace Tavrin
