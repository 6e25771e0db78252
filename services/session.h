#pragma once
// Who is calling: the player a valid ticket belongs to, and that ticket's stored hash (statistic
// write sequences are counted per ticket).

#include <string>

namespace Tavrin::Services {

struct Session {
    std::string playerId;
    std::string ticketHash;
};

}  // namespace Tavrin::Services
