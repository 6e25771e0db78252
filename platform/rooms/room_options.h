#pragma once
#include <string>
#include <vector>

#include "platform/rooms/room_value.h"

namespace Rooms {

// How a room is made: its size, its first custom properties and which of them the lobby lists
// (only listed properties can be matched by a random join).
struct RoomOptions {
    int MaxPlayers = 0;  // 0: no limit
    RoomHashtable CustomRoomProperties;
    std::vector<std::string> CustomRoomPropertiesForLobby;
    bool IsVisible = true;
    bool IsOpen = true;
};

}  // namespace Rooms
