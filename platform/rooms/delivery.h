#pragma once

namespace Rooms {

// How a named message reaches the clients of a room.
//   ToAll      every client in the room, the sender included (the sender runs it at once,
//              before the send returns).
//   ToAllKept  the same, and the service keeps it for clients that join later. A kept message
//              replaces the earlier kept message of the same name on the same object, so a late
//              joiner replays only the latest value of each, in the order they were last sent.
enum class Delivery { ToAll, ToAllKept };

}  // namespace Rooms
