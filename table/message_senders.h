#pragma once

#include "table/role_set.h"

namespace Tavrin {

// The clients that may send a named message of the table, as the room service reports the
// sender: the owner of the object it is sent to, the round engine's client (the banker seat's
// owner) and the room's master client. A receiver drops a message from any other client.
struct MessageSenderRoles {
    enum Role : unsigned { ObjectOwner = 1, EngineClient = 2, MasterClient = 4 };
};
using MessageSenders = RoleSet<MessageSenderRoles>;

constexpr MessageSenders operator|(MessageSenders::Role a, MessageSenders::Role b) {
    return MessageSenders(a) | MessageSenders(b);
}

}  // namespace Tavrin
