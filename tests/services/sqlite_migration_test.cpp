// A SQLite file written by an older server is brought forward at start with every row it held.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/accounts.h"
#include "services/secure_random.h"
#include "services/server_services.h"
#include "services/service_config.h"
#include "services/sessions.h"
#include "services/storage/migrations.h"
#include "services/storage/sql_row.h"
#include "services/storage/sqlite/sqlite_storage.h"
#include "services/storage/storage_factory.h"
#include "services/storage/storage_transaction.h"
#include "tests/services/temporary_folder_test.h"

namespace {

using namespace Tavrin::Services;

// The schema as the server before keyed devices left it.
constexpr int OLD_VERSION = 5;

// Builds a database at an earlier schema version, then lets the normal start path upgrade it.
class SqliteMigrationTest : public Tavrin::Testing::TemporaryFolderTest {
  protected:
    SqliteMigrationTest() : TemporaryFolderTest("tavrin-migration") {}

    // Replays the server's own migration steps up to OLD_VERSION and then adds one player, one
    // device and one session. The old shape is therefore whatever those steps say: changing one of
    // them changes this file too. The storage closes on return, leaving the file free for the test
    // to open.
    void WriteOldDatabase() {
        SqliteStorage storage(_dir / "tavrin.db", 1);
        storage.Write([](StorageTransaction& tx) {
            tx.Execute("CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT)");
            for (const auto& step : Migrations::All()) {
                // Stopping at the first newer step relies on the steps being listed in ascending
                // order.
                if (step.version > OLD_VERSION)
                    break;
                for (const auto& statement : step.statements)
                    tx.Execute(statement);
                tx.Execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, 0)",
                           {static_cast<std::int64_t>(step.version)});
            }
            tx.Execute(
                "INSERT INTO players (player_id, display_name, created_at, last_login) VALUES "
                "('0A1B2C3D4E5F6A7B', 'Old Timer', 1, 1)");
            tx.Execute("INSERT INTO device_logins (device_hash, player_id) VALUES (?, '0A1B2C3D4E5F6A7B')",
                       {SecureRandom::Hash(DEVICE)});
            // A ticket of the old kind: random hexadecimal, stored as its hash alone.
            tx.Execute(
                "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, "
                "'0A1B2C3D4E5F6A7B', ?)",
                {SecureRandom::Hash(OLD_TICKET), std::int64_t{4'000'000'000}});
        });
    }

    static constexpr const char* DEVICE = "an-old-device-0001";
    // 64 hexadecimal digits, the form of the old tickets.
    static inline const std::string OLD_TICKET = std::string(64, 'c');
};

TEST_F(SqliteMigrationTest, AnOldFileIsUpgradedWithItsDevicesAndTicketsIntact) {
    WriteOldDatabase();
    // Opening runs the migrations: the version is checked right after this, before any service is
    // created.
    auto storage = StorageFactory::Open("", _dir, 2);
    std::string shape;
    storage->Read([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.Query("SELECT MAX(version) FROM schema_migrations")[0].Int(0),
                  Migrations::LatestVersion());
        // SQLite keeps the text of each CREATE TABLE here. The version number alone would not show
        // that the table was really rebuilt.
        shape = tx.Query("SELECT sql FROM sqlite_master WHERE name = 'device_logins'")[0].Text(0);
    });
    EXPECT_NE(shape.find("WITHOUT ROWID"), std::string::npos) << shape;

    auto config = ServiceConfig::ForTests();
    // The clock stands at 1,800,000,000, before the old ticket's expiry of 4,000,000,000, so the
    // result does not depend on the day the test runs.
    config.now = [] { return std::int64_t{1'800'000'000}; };
    ServerServices services(*storage, config, _dir);
    EXPECT_EQ(services.GetSessions().Authenticate(OLD_TICKET).playerId, "0A1B2C3D4E5F6A7B");
    // The file holds just a hash of the device, so finding the same player shows that the rebuilt
    // table kept it and that login still arrives at it from the raw id.
    auto back = services.GetAccounts().LoginWithDevice(DEVICE, "", "addr");
    EXPECT_FALSE(back.newlyCreated);
    EXPECT_EQ(back.playerId, "0A1B2C3D4E5F6A7B");
    // New devices go into the rebuilt table, and a restart finds them.
    auto fresh = services.GetAccounts().LoginWithDevice("a-new-device-00001", "", "addr");
    EXPECT_TRUE(fresh.newlyCreated);
    EXPECT_EQ(services.GetAccounts().LoginWithDevice("a-new-device-00001", "", "addr").playerId,
              fresh.playerId);
    storage->Read([&](StorageTransaction& tx) {
        // The old device and the new one; the second login of the new device added no row.
        EXPECT_EQ(tx.Query("SELECT COUNT(*) FROM device_logins")[0].Int(0), 2);
        // Gives one row for each broken reference, so an empty result means that the rebuilt table
        // still points at existing players.
        EXPECT_TRUE(tx.Query("PRAGMA foreign_key_check").empty()) << "no row points nowhere";
        EXPECT_EQ(tx.Query("PRAGMA integrity_check")[0].Text(0), "ok");
    });
}

}  // namespace
