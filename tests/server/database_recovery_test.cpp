// The server over a PostgreSQL database that goes away and comes back, as a restart does: while
// it is gone /health says so with 503, and once it answers again no request fails on a pooled
// connection that the restart broke. Needs the cluster in TAVRIN_TEST_POSTGRES.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "services/storage/postgres/postgres_storage.h"
#include "services/storage/storage_transaction.h"
#include "tests/server/server_fixture.h"

// libpqxx 6.4 leaks the result of a statement that finds its connection broken, inside the
// library; this binary's leak check ignores what libpq allocates.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpq.so\n";
}

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

class DatabaseRecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* cluster = std::getenv("TAVRIN_TEST_POSTGRES");
        if (!cluster || !*cluster)
            GTEST_SKIP() << "TAVRIN_TEST_POSTGRES is not set: no PostgreSQL cluster to test on";
        _cluster = cluster;
        std::random_device random;
        _name = "recovery" + std::to_string(random());
        Admin("CREATE DATABASE " + _name);
        _dir = std::filesystem::temp_directory_path() / _name;
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        if (_name.empty())
            return;
        Admin("ALTER DATABASE " + _name + " ALLOW_CONNECTIONS true");
        Admin("DROP DATABASE " + _name + " WITH (FORCE)");
        std::filesystem::remove_all(_dir);
    }
    void Admin(const std::string& sql) {
        Services::PostgresStorage(_cluster, 1).Read([&](Services::StorageTransaction& tx) {
            tx.Execute(sql);
        });
    }
    // What a restart does to the server's pooled connections, and whether it lets new ones in.
    void CutOff(bool refuseNew) {
        Admin("ALTER DATABASE " + _name + " ALLOW_CONNECTIONS " + (refuseNew ? "false" : "true"));
        Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + _name + "'");
    }

    std::string _cluster, _name;
    std::filesystem::path _dir;
};

TEST_F(DatabaseRecoveryTest, HealthShowsTheDatabaseAndPooledConnectionsRecover) {
    Server::TavrinServerOptions options;
    options.port = 0;
    options.dataDir = _dir;
    options.threads = 4;
    options.database = _cluster + " dbname=" + _name;
    options.logRequests = false;
    options.config = Services::ServiceConfig::ForTests();
    Server::TavrinServer server(options);
    HttpClient client(server.Start());
    auto health = client.Get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.Json()["database"], "ok");

    // Several pooled connections, each used once.
    std::vector<std::string> tickets;
    std::vector<std::thread> players;
    std::mutex mutex;
    for (int i = 0; i < 6; ++i)
        players.emplace_back([&, i] {
            auto reply =
                client.Post("/api/auth/device",
                            json{{"deviceId", "recovery-device-" + std::to_string(i) + "-0123456789"}});
            std::lock_guard lock(mutex);
            tickets.push_back(reply.Json().value("ticket", ""));
        });
    for (auto& player : players)
        player.join();

    CutOff(true);
    health = client.Get("/health");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.Json()["database"], "unavailable");

    CutOff(false);
    EXPECT_EQ(client.Get("/health").status, 200);
    for (const auto& ticket : tickets) {
        auto reply = client.Post("/api/player/statistics", json{{"statistics", {{"Coins", 5}}}}, ticket);
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(client.Get("/api/friends", ticket).status, 200);
    }
}

}  // namespace
}  // namespace Tavrin::Testing
