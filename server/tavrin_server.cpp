/*
 * Builds the server from the bottom up and takes it down in reverse. Start opens the storage, puts
 * the services on it, then the router and the transport, and registers the WebSocket endpoints
 * before the transport begins to listen. The parts hold plain references and pointers to one
 * another, so the order in both Start and Stop keeps each part alive for as long as another may
 * use it.
 */
#include "server/tavrin_server.h"

#include <algorithm>

#include "server/api_router.h"
#include "server/chat_push_endpoints.h"
#include "server/http_server.h"
#include "server/metrics.h"
#include "server/periodic_task.h"
#include "server/request_log.h"
#include "server/rooms_endpoint.h"
#include "server/work_pool.h"
#include "services/server_services.h"
#include "services/sessions.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"

namespace Tavrin::Server {

TavrinServer::TavrinServer(TavrinServerOptions options) : _options(std::move(options)) {}

TavrinServer::~TavrinServer() {
    Stop();
}

std::uint16_t TavrinServer::Start() {
    int cores = WorkPool::Processors();
    // A setting of zero or less means sized by the processor count.
    int threads = _options.threads > 0 ? _options.threads : std::max(4, cores);
    int hashThreads = _options.hashThreads > 0 ? _options.hashThreads : cores;
    // SQLite commits the writes that wait together, so waiting writers cost little and make bigger
    // groups; PostgreSQL runs them side by side, each waiting for its round trips.
    bool postgres = Services::StorageFactory::IsPostgres(_options.database);
    // With 8 cores this gives 32 threads for PostgreSQL and 16 for SQLite; the storage below is
    // then opened for 32 + 8 + 2 = 42 or 16 + 8 + 2 = 26 connections.
    int databaseThreads = _options.databaseThreads > 0 ? _options.databaseThreads
                          : postgres                   ? std::clamp(4 * cores, 16, 64)
                                                       : std::max(16, 2 * cores);
    std::filesystem::create_directories(_options.dataDir);
    // Every pool thread may hold a connection at once, and the sweep one more.
    _storage = Services::StorageFactory::Open(_options.database, _options.dataDir,
                                              databaseThreads + hashThreads + 2);
    _services = std::make_unique<Services::ServerServices>(*_storage, _options.config, _options.dataDir);
    if (!_options.titleDataDir.empty())
        _services->GetTitleData().SeedFrom(_options.titleDataDir);
    _metrics = std::make_unique<Metrics>();
    _log = std::make_unique<RequestLog>(_options.logRequests);
    _router = std::make_unique<ApiRouter>(*_services, *_metrics);
    _http = std::make_unique<HttpServer>(*_router, *_metrics, *_log);
    _chatPush = std::make_unique<ChatPushEndpoints>(*_services);
    _http->SetWebSocketEndpoint("/chat", &_chatPush->Chat());
    _http->SetWebSocketEndpoint("/push", &_chatPush->Push());
    // A caller's own /rooms endpoint keeps the relay from being created at all, so Rooms() stays
    // null.
    if (!_endpoints.contains("/rooms")) {
        _rooms = std::make_unique<RoomsEndpoint>(_services->GetRealtimeTokens(), _options.relay);
        _rooms->Start();
        _http->SetWebSocketEndpoint("/rooms", _rooms.get());
    }
    // Set after the built-in endpoints, so that a caller's /chat or /push comes last.
    for (const auto& [path, endpoint] : _endpoints)
        _http->SetWebSocketEndpoint(path, endpoint);
    HttpServerOptions http;
    http.bind = _options.bind;
    http.port = _options.port;
    http.threads = threads;
    http.limits = _options.limits;
    http.hashThreads = hashThreads;
    http.databaseThreads = databaseThreads;
    http.hashQueue = _options.hashQueue;
    _port = _http->Start(http);
    // Expired tickets are swept here rather than by every log-in.
    _sweeper = std::make_unique<PeriodicTask>(std::chrono::seconds(10),
                                              [this] { _services->GetSessions().RemoveExpired(); });
    _log->Note("listening on " + _options.bind + ":" + std::to_string(_port) + ", database " +
               _storage->Describe());
    return _port;
}

// Also works after Stop, which leaves the log in place; before Start there is none to flush.
void TavrinServer::FlushLog() const {
    if (_log)
        _log->Flush(std::chrono::seconds(1));
}

// Copes with parts that are null, so it also serves a server that never started or whose Start
// threw halfway. The sweeper goes first because its task uses the services.
void TavrinServer::Stop() {
    _sweeper.reset();
    // WebSocket clients are not requests the transport waits for: they are closed first.
    if (_chatPush)
        _chatPush->CloseAll();
    if (_http)
        _http->Stop();
    // The transport was given raw pointers to the chat, push and room endpoints and a reference to
    // the router, so it goes before them.
    _http.reset();
    _chatPush.reset();
    if (_rooms)
        _rooms->Stop();
    _rooms.reset();
    _router.reset();
    _services.reset();
    _storage.reset();
}

}  // namespace Tavrin::Server
