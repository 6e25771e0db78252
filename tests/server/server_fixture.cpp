/*
 * Starts a real server for each test over a fresh temporary directory and, in a PostgreSQL build,
 * a fresh schema. Options reads the fixture's members, so SetUp fills _dir and _database before
 * calling it. Restart builds another server on the same data, and NewGuest signs in a new device
 * through the HTTP interface.
 */
#include "tests/server/server_fixture.h"

#include <cstdlib>
#include <random>

#include "services/storage/postgres/postgres_storage.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Testing {

Server::TavrinServerOptions ServerFixture::Options() {
    Server::TavrinServerOptions options;
    // Port 0 lets the system pick a free one; Start returns it for the client.
    options.port = 0;
    options.dataDir = _dir;
    options.threads = 4;
    options.database = _database;
    options.logRequests = false;
    options.limits = _limits;
    options.titleDataDir = std::filesystem::path(TAVRIN_SOURCE_ASSETS) / "title_data";
    options.config = Services::ServiceConfig::ForTests();
    // The time is loaded at each call, so a test can move it under a running server.
    options.config.now = [clock = _clock] { return clock->load(); };
    options.config.attemptsPerAddress = 100000;
    options.config.failuresPerAccount = 5;
    options.config.failuresPerAccountInAll = _failuresInAll;
    return options;
}

void ServerFixture::SetUp() {
    std::random_device random;
    _dir = std::filesystem::temp_directory_path() / ("tavrin-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(_dir);
#ifdef TAVRIN_SERVER_TESTS_ON_POSTGRES
    const char* cluster = std::getenv("TAVRIN_TEST_POSTGRES");
    // Skipping here leaves _schema empty, so TearDown, which still runs, drops nothing.
    if (!cluster || !*cluster)
        GTEST_SKIP() << "TAVRIN_TEST_POSTGRES is not set: no PostgreSQL cluster to test on";
    // The leading letter is needed because an unquoted SQL name cannot start with a digit.
    _schema = "s" + std::to_string(random()) + std::to_string(random());
    Services::PostgresStorage(cluster, 1).Write([&](Services::StorageTransaction& tx) {
        tx.Execute("CREATE SCHEMA " + _schema);
    });
    // Unqualified table names then resolve to this test's schema.
    _database = std::string(cluster) + " options='-c search_path=" + _schema + "'";
#endif
    _server = std::make_unique<Server::TavrinServer>(Options());
    _client = std::make_unique<HttpClient>(_server->Start());
}

void ServerFixture::TearDown() {
    // The server goes first, so that it no longer uses the schema and files removed below.
    _server.reset();
    if (!_schema.empty()) {
        Services::PostgresStorage(std::getenv("TAVRIN_TEST_POSTGRES"), 1)
            .Write(
                [&](Services::StorageTransaction& tx) { tx.Execute("DROP SCHEMA " + _schema + " CASCADE"); });
    }
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

void ServerFixture::Restart() {
    // The old server is gone before the new one opens the same data. The client is replaced too,
    // as the port may differ.
    _server.reset();
    _server = std::make_unique<Server::TavrinServer>(Options());
    _client = std::make_unique<HttpClient>(_server->Start());
}

std::pair<std::string, std::string> ServerFixture::NewGuest(const std::string& name) {
    // The counter gives each call its own device id, so repeated names still mean separate guests.
    nlohmann::json body{{"deviceId", "test-device-secret-" + std::to_string(++_guests) + "-0123456789"}};
    if (!name.empty())
        body["displayName"] = name;
    auto reply = Client().Post("/api/auth/device", body);
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto json = reply.Json();
    return {json.value("playerId", ""), json.value("ticket", "")};
}

}  // namespace Tavrin::Testing
