#pragma once
// Tells systemd how tavrin-server's start and stop go (sd_notify: READY=1 once it listens,
// STOPPING=1 when it begins to stop), so that a Type=notify unit orders other units after a server
// that really answers. Built without libsystemd, or run outside systemd, it does nothing. Used by
// tavrin-server's main.

#include <cstdint>

namespace Tavrin::Server {

class ServiceNotifier {
  public:
    static void Ready(std::uint16_t port);
    static void Stopping();
};

}  // namespace Tavrin::Server
