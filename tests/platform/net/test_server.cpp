/*
 * Starts a server with test settings on a port the system picks, and removes its data folder when
 * it ends.
 */
#include "tests/platform/net/test_server.h"

#include <random>

#include "services/server_services.h"

TestServer::TestServer(const std::function<void(Tavrin::Server::TavrinServerOptions&)>& adjust)
    : dir(std::filesystem::temp_directory_path() /
          ("tavrin-test-server-" + std::to_string(std::random_device()()))) {
    Tavrin::Server::TavrinServerOptions options;
    options.port = 0;
    options.dataDir = dir;
    options.threads = 2;
    options.logRequests = false;
    options.config = Tavrin::Services::ServiceConfig::ForTests();
    options.relay.threads = 2;
    // Runs after the defaults, so it can override each of them.
    if (adjust)
        adjust(options);
    server = std::make_unique<Tavrin::Server::TavrinServer>(options);
    port = server->Start();
}

TestServer::~TestServer() {
    // The server must be gone before the folder it keeps its data in is removed.
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string TestServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}
