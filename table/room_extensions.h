#pragma once
#include <string>

namespace Rooms {
struct RoomPlayer;
class RoomService;
}  // namespace Rooms

namespace Tavrin {

// The game's custom player properties of a room-service player. Each setter updates the local
// client's own properties (a client can write only its own).
class RoomExtensions {
  public:
    // -1 when absent.
    static int GetExpectedIndex(const Rooms::RoomPlayer& player);
    static void SetExpectedIndex(Rooms::RoomService& rooms, int index);
    // "1" when absent.
    static std::string GetBackendId(const Rooms::RoomPlayer& player);
    static void SetBackendId(Rooms::RoomService& rooms, const std::string& id);
};

}  // namespace Tavrin
