#pragma once
// A real tavrin-server for the network adapters' tests: in process on a free port, over a SQLite
// file in a fresh temporary folder that goes with it, with the cheapest password hashing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/tavrin_server.h"

struct TestServer {
    // `adjust` changes the options before the start (the relay's grace, say).
    explicit TestServer(const std::function<void(Tavrin::Server::TavrinServerOptions&)>& adjust = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // "http://127.0.0.1:PORT".
    std::string Url() const;

    std::filesystem::path dir;
    std::unique_ptr<Tavrin::Server::TavrinServer> server;
    std::uint16_t port = 0;
};
