#pragma once
#include <string>

#include "platform/rooms/room_value.h"

namespace Rooms {

// One client in a room as the room service describes it: its player number (unique in the
// room, from 1), its network name and its custom player properties. A copy, never a live view.
struct RoomPlayer {
    int ActorNumber = 0;
    std::string NickName;
    RoomHashtable CustomProperties;
    bool IsMasterClient = false;
    bool IsLocal = false;
    // The relay holds the seat of a client whose link broke, for a while.
    bool IsInactive = false;
};

}  // namespace Rooms
