#include "server/tavrin_server.h"

#include <thread>

#include "server/api_router.h"
#include "server/chat_push_endpoints.h"
#include "server/http_server.h"
#include "server/metrics.h"
#include "server/request_log.h"
#include "services/server_services.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"

namespace Tavrin::Server {

TavrinServer::TavrinServer(TavrinServerOptions options) : _options(std::move(options)) {}

TavrinServer::~TavrinServer() {
    Stop();
}

std::uint16_t TavrinServer::Start() {
    int threads = _options.threads > 0 ? _options.threads
                                       : static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    std::filesystem::create_directories(_options.dataDir);
    _storage = Services::StorageFactory::Open(_options.database, _options.dataDir, threads + 2);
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
    for (const auto& [path, endpoint] : _endpoints)
        _http->SetWebSocketEndpoint(path, endpoint);
    HttpServerOptions http;
    http.bind = _options.bind;
    http.port = _options.port;
    http.threads = threads;
    http.limits = _options.limits;
    http.hashThreads = _options.hashThreads;
    http.hashQueue = _options.hashQueue;
    _port = _http->Start(http);
    _log->Note("listening on " + _options.bind + ":" + std::to_string(_port) + ", database " +
               _storage->Describe());
    return _port;
}

void TavrinServer::Stop() {
    // WebSocket clients are not requests the transport waits for: they are closed first.
    if (_chatPush)
        _chatPush->CloseAll();
    if (_http)
        _http->Stop();
    _http.reset();
    _chatPush.reset();
    _router.reset();
    _services.reset();
    _storage.reset();
}

}  // namespace Tavrin::Server
