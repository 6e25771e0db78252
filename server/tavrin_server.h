#pragma once
// One tavrin-server: storage, services, the API router and the HTTP transport, started and stopped
// as a whole. The program's main runs one; tests and the game's embedded default run one in
// process on a port of their choosing (0 for any free port).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "server/connection_limits.h"
#include "server/relay_options.h"
#include "services/service_config.h"

namespace Tavrin::Services {
class Storage;
class ServerServices;
}  // namespace Tavrin::Services

namespace Tavrin::Server {

class ApiRouter;
class ChatPushEndpoints;
class HttpServer;
class Metrics;
class PeriodicTask;
class RequestLog;
class RoomsEndpoint;
class WebSocketEndpoint;

struct TavrinServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 48210;
    std::filesystem::path dataDir;
    // Empty: "tavrin.db" in the data directory.
    std::string database;
    // Packaged title-data defaults (<Key>.json) that seed a new database; empty for none.
    std::filesystem::path titleDataDir;
    int threads = 0;
    bool logRequests = true;
    ConnectionLimits limits;
    // The room relay at /rooms, unless another endpoint is registered there.
    RelayOptions relay;
    // See HttpServerOptions.
    int hashThreads = 0;
    std::size_t hashQueue = 64;
    // 0: sized for the database (see TavrinServer::Start).
    int databaseThreads = 0;
    Services::ServiceConfig config = Services::ServiceConfig::Default();
};

class TavrinServer {
  public:
    explicit TavrinServer(TavrinServerOptions options);
    ~TavrinServer();

    // Opens (and migrates) the database and starts serving; returns the port.
    std::uint16_t Start();
    // Stops accepting, answers the requests in progress, closes the database. Safe to call twice.
    void Stop();
    // Waits up to a second until the request log has written out every line it holds.
    void FlushLog() const;

    // Registers a WebSocket service (rooms, chat, push) for a path; call before Start. The
    // endpoint must outlive the server.
    void SetWebSocketEndpoint(const std::string& path, WebSocketEndpoint* endpoint) {
        _endpoints[path] = endpoint;
    }

    std::uint16_t Port() const { return _port; }
    Services::ServerServices& GetServices() { return *_services; }
    // The room relay, while the server runs (none when another endpoint serves /rooms).
    RoomsEndpoint* Rooms() { return _rooms.get(); }

  private:
    TavrinServerOptions _options;
    std::uint16_t _port = 0;
    std::unique_ptr<Services::Storage> _storage;
    std::unique_ptr<Services::ServerServices> _services;
    std::unique_ptr<Metrics> _metrics;
    std::unique_ptr<RequestLog> _log;
    std::unique_ptr<ApiRouter> _router;
    std::unique_ptr<RoomsEndpoint> _rooms;
    std::unique_ptr<HttpServer> _http;
    std::unique_ptr<PeriodicTask> _sweeper;
    // /chat and /push, unless a test registered its own; after _http, so it goes first.
    std::unique_ptr<ChatPushEndpoints> _chatPush;
    std::map<std::string, WebSocketEndpoint*> _endpoints;
};

}  // namespace Tavrin::Server
