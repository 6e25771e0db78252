#pragma once

namespace Tavrin {

// A set of the roles a table item admits (who may send a message, who writes a property), as a
// value that can be a template argument. Roles is a struct whose enumeration Role holds one bit
// per role, so that a set reads as RoleSet<Roles>::Member.
template <class Roles>
struct RoleSet : Roles {
    using Role = typename Roles::Role;

    // Public so that a set can be a template argument.
    unsigned roles = 0;

    constexpr RoleSet(Role role) : roles(role) {}
    constexpr bool Allows(Role role) const { return (roles & role) != 0; }
    friend constexpr RoleSet operator|(RoleSet a, RoleSet b) {
        a.roles |= b.roles;
        return a;
    }
};

}  // namespace Tavrin
