#pragma once
// Settings of the server's services: lifetimes, the password-hash cost and the log-in limits.
// Everything that depends on time reads `now`, so tests can move time and run fast.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Tavrin::Services {

struct ServiceConfig {
    // Seconds since the Unix epoch.
    std::function<std::int64_t()> now;

    // argon2id cost; the defaults are libsodium's interactive limits (about 0.1 s per hash).
    unsigned long long passwordOps = 2;
    std::size_t passwordMemory = 64u << 20;

    // A ticket lives this long after its last use, so an active player is never cut off.
    std::int64_t ticketLifetime = 7 * 24 * 3600;
    // The stored expiry is moved forward at most this often, to spare a write per request.
    std::int64_t ticketRefreshInterval = 600;
    std::int64_t realtimeTokenLifetime = 24 * 3600;
    std::int64_t socialTokenLifetime = 30 * 24 * 3600;

    int attemptsPerAddress = 300;  // log-in and sign-in requests per address and window
    int failuresPerAccount = 10;   // wrong passwords per account, address and window
    // Wrong passwords per account and window from all addresses together: high enough that a
    // stranger cannot lock the owner out, low enough to slow a guesser spread over many addresses.
    int failuresPerAccountInAll = 100;
    std::int64_t rateWindow = 300;

    static ServiceConfig Default();
    // The lowest password cost libsodium allows: for tests only.
    static ServiceConfig ForTests();
};

}  // namespace Tavrin::Services
