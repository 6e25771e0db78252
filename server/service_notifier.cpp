/*
 * Builds the state strings for sd_notify, one assignment to a line, and compiles to functions that
 * do nothing unless TAVRIN_HAVE_SYSTEMD is defined.
 */
#include "server/service_notifier.h"

#include <string>

#ifdef TAVRIN_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace Tavrin::Server {

void ServiceNotifier::Ready(std::uint16_t port) {
#ifdef TAVRIN_HAVE_SYSTEMD
    const std::string status = "READY=1\nSTATUS=Listening on port " + std::to_string(port);
    sd_notify(0, status.c_str());
#else
    (void)port;
#endif
}

void ServiceNotifier::Stopping() {
#ifdef TAVRIN_HAVE_SYSTEMD
    sd_notify(0, "STOPPING=1");
#endif
}

}  // namespace Tavrin::Server
