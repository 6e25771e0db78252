#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "server/websocket_endpoint.h"

namespace Tavrin::Server {

class FrameService;
struct FrameEndpointCore;

struct FrameEndpointOptions {
    // Longer WebSocket messages are not read; the service is told, and refuses in its own words.
    std::size_t maxMessageBytes = 64 * 1024;
    std::chrono::milliseconds tick{500};
    // A quiet client is pinged, and dropped when nothing at all came back within this time.
    std::chrono::seconds idle{6};
    // Runs on the service's thread at every tick, after the service's own Tick.
    std::function<void()> onTick;
};

// Serves one FrameService over WebSockets (RealtimeConnection): the service and its connections
// run on a thread of their own, so that work the service does (a friends lookup in the
// database) never holds up the transport's threads. Owned by the server.
class FrameServiceEndpoint : public WebSocketEndpoint {
  public:
    FrameServiceEndpoint(FrameService& service, FrameEndpointOptions options);
    ~FrameServiceEndpoint() override;

    void Accept(std::unique_ptr<UpgradeRequest> upgrade) override;
    // Runs `work` on the service's thread, then sends what it queued.
    void Post(std::function<void()> work);
    // Closes every connection and waits (a short while) until they are gone.
    void CloseAll();
    std::size_t ConnectionCount() const;

  private:
    std::unique_ptr<FrameEndpointCore> _impl;
};

}  // namespace Tavrin::Server
