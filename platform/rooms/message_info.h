#pragma once

namespace Rooms {

// Who sent a named message, as stamped by the service (a client cannot forge it).
struct MessageInfo {
    int SenderActorNumber = 0;
};

}  // namespace Rooms
