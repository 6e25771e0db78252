#pragma once
// The HTTP transport (Boost.Beast over Asio): accepts connections on a pool of threads, reads each
// request with size caps and an idle timeout, hands it to the ApiRouter and writes the answer;
// WebSocket upgrades go to the endpoint registered for their path. Each connection has a request
// budget (429 with Retry-After beyond it), and each address one more that its connections share;
// connections are capped per address and in all. Each transport thread runs an event loop of its
// own, and connections are spread across them; they only read, route and write. Requests are
// served on bounded pools: those that hash a password on one sized for hashing, so that a burst of
// them never stalls the others, and those that reach the database on one sized for it. Stop closes
// the listener, lets requests in progress finish and closes idle connections. Owned by
// TavrinServer.

#include <cstdint>
#include <memory>
#include <string>

#include "server/connection_limits.h"

namespace Tavrin::Server {

class ApiRouter;
class Metrics;
class RequestLog;
class WebSocketEndpoint;

struct HttpServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 48210;  // 0 picks a free port
    int threads = 0;             // 0: one per processor, at least 4
    std::size_t bodyLimit = 64 * 1024;
    std::size_t headerLimit = 16 * 1024;
    ConnectionLimits limits;
    // Password hashes run at once (0: one per processor) and requests waiting for one; beyond
    // that a request needing a hash gets 503 with Retry-After.
    int hashThreads = 0;
    std::size_t hashQueue = 64;
    // Requests served at once on the database's pool (0: twice the processors, at least 4); as
    // many may wait as there may be connections.
    int databaseThreads = 0;
};

class HttpServer {
  public:
    HttpServer(const ApiRouter& router, Metrics& metrics, const RequestLog& log);
    ~HttpServer();

    // Binds and starts serving; returns the port. Throws when the address cannot be bound.
    std::uint16_t Start(const HttpServerOptions& options);
    void Stop();
    // Register before Start; the endpoint must outlive the server.
    void SetWebSocketEndpoint(const std::string& path, WebSocketEndpoint* endpoint);

    // The transport's state, defined next to the connections that share it.
    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace Tavrin::Server
