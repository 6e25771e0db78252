#pragma once

#include "table/role_set.h"

namespace Tavrin {

// Who writes a room property. The room service lets any member write any key (last writer
// wins); the table keeps each key to these writers, so that a client reading it knows whose
// word it holds.
struct PropertyWriterRoles {
    enum Role : unsigned { RoundEngine = 1, MasterClient = 2, RoundStarter = 4, CreatingClient = 8 };
};
using PropertyWriters = RoleSet<PropertyWriterRoles>;

constexpr PropertyWriters operator|(PropertyWriters::Role a, PropertyWriters::Role b) {
    return PropertyWriters(a) | PropertyWriters(b);
}

}  // namespace Tavrin
