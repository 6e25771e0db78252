#pragma once

namespace Tavrin {

// The clients that may send a named message of the table, as the room service reports the
// sender: the owner of the object it is sent to, the round engine's client (the banker seat's
// owner) and the room's master client. A receiver drops a message from any other client.
struct MessageSenders {
    enum Role : unsigned { ObjectOwner = 1, EngineClient = 2, MasterClient = 4 };

    // Public so that a set of senders can be a template argument.
    unsigned roles = 0;

    constexpr MessageSenders(Role role) : roles(role) {}
    constexpr bool Allows(Role role) const { return (roles & role) != 0; }
    friend constexpr MessageSenders operator|(MessageSenders a, MessageSenders b) {
        MessageSenders both = a;
        both.roles |= b.roles;
        return both;
    }
};

constexpr MessageSenders operator|(MessageSenders::Role a, MessageSenders::Role b) {
    return MessageSenders(a) | MessageSenders(b);
}

}  // namespace Tavrin
