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
    // Larger WebSocket messages are cut off by the transport; the service refuses smaller ones
    // with a clear frame first, so this is set above the service's own cap.
    std::size_t maxMessageBytes = 64 * 1024;
    std::chrono::milliseconds tick{500};
    // The transport pings a quiet client and drops one that stops answering within this time.
    std::chrono::seconds idle{10};
    // A client that reads slower than this many frames behind is dropped.
    std::size_t maxQueuedFrames = 4096;
    // Runs on the service's thread at every tick, after the service's own Tick.
    std::function<void()> onTick;
};

// Serves one FrameService over WebSockets: the service runs on a thread of its own, so that work
// it does (a friends lookup in the database) never holds up the transport's threads; each
// connection reads and writes on the transport's threads and hands frames across. Owned by the
// server, which closes it before the transport stops.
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
