#pragma once
// The room relay's own settings at /rooms, apart from the HTTP side's limits: its threads, its
// limits per address and per client, and how soon a silent client counts as gone.

#include <chrono>

#include "services/rooms/relay_config.h"

namespace Tavrin::Server {

struct RelayOptions {
    // 0: one per processor.
    int threads = 0;
    int connectionsPerAddress = 64;
    std::chrono::milliseconds pingTimeout{6000};
    // The relay's limits; its clock is the server's steady clock.
    Services::RelayConfig relay;
};

}  // namespace Tavrin::Server
