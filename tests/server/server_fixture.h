#pragma once
// Starts a real tavrin-server in process on a free port, over a SQLite file in a fresh temporary
// folder (or, built with TAVRIN_SERVER_TESTS_ON_POSTGRES, a fresh schema of the PostgreSQL
// cluster in TAVRIN_TEST_POSTGRES), with the cheapest password hashing and a clock the test moves
// by hand.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "server/tavrin_server.h"
#include "tests/server/http_client.h"

namespace Tavrin::Testing {

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the server and starts a new one on the same data directory and database.
    void Restart();
    void Advance(std::int64_t seconds) { _now += seconds; }

    Server::TavrinServerOptions Options();
    HttpClient& Client() { return *_client; }
    Server::TavrinServer& GetServer() { return *_server; }

    // A new guest; returns {playerId, ticket}.
    std::pair<std::string, std::string> NewGuest(const std::string& name = "");

    std::filesystem::path _dir;
    std::string _database;
    std::string _schema;
    std::shared_ptr<std::atomic<std::int64_t>> _clock =
        std::make_shared<std::atomic<std::int64_t>>(1'800'000'000);
    std::atomic<std::int64_t>& _now = *_clock;
    std::unique_ptr<Server::TavrinServer> _server;
    std::unique_ptr<HttpClient> _client;
    int _guests = 0;
    int _failuresInAll = 100;
    // Roomy enough for any test's traffic; the transport tests of the limits set their own.
    Server::ConnectionLimits _limits{
        1e6, 1e6, 1000, 4096, std::chrono::milliseconds(30000), std::chrono::milliseconds(2000), 1e6, 1e6};
};

}  // namespace Tavrin::Testing
