#pragma once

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

}  // namespace Tavrin
