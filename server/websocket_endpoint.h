#pragma once
// The seam where realtime services (the room relay at /rooms, chat at /chat, the push topic at
// /push) plug into the HTTP transport: an endpoint registered for a path receives every
// WebSocket upgrade request for it together with its connection, and owns both from then on.
// UpgradeRequest is defined in upgrade_request.h, which carries the transport's heavy types and is
// included only by the .cpp files of endpoints.

#include <memory>

namespace Tavrin::Server {

struct UpgradeRequest;

class WebSocketEndpoint {
  public:
    virtual ~WebSocketEndpoint() = default;
    // Called on a transport thread; must not block.
    virtual void Accept(std::unique_ptr<UpgradeRequest> upgrade) = 0;
};

}  // namespace Tavrin::Server
