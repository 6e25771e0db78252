#pragma once
// What one client may ask of the transport: requests per connection and per address (token
// buckets), open
// connections per address and in all, and how long a connection may sit idle. Tests set small
// figures so that each limit shows in milliseconds.

#include <chrono>

namespace Tavrin::Server {

struct ConnectionLimits {
    // A game client asks a few times a second at most; the burst covers a log-in chain.
    double requestsPerSecond = 20;
    double burst = 60;
    // Behind a reverse proxy every player shares the proxy's address: raise this accordingly.
    int connectionsPerAddress = 32;
    int connections = 4096;
    std::chrono::milliseconds idleTimeout{30000};
    // A refused connection is closed this long after it was refused, whatever it sends meanwhile.
    std::chrono::milliseconds refusalLinger{2000};
    // One more budget per address, shared by all its connections, so that reconnecting for every
    // request gains nothing. Roomy enough for several players behind one address.
    double addressRequestsPerSecond = 200;
    double addressBurst = 600;
};

}  // namespace Tavrin::Server
