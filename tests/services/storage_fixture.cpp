/*
 * Gives each storage test a database of its own with the services running on top. SetUp picks a
 * random suffix for a folder and, on PostgreSQL, for a schema, then opens the storage and builds
 * the services over it. The connection string is kept, so Reopen can open the same database beside
 * the first, and TearDown undoes the steps in reverse order.
 */
#include "tests/services/storage_fixture.h"

#include <cstdlib>
#include <random>

#include "services/storage/postgres/postgres_storage.h"
#include "services/storage/storage_factory.h"
#include "services/storage/storage_transaction.h"

namespace Tavrin::Testing {

std::string DialectName(const ::testing::TestParamInfo<Services::StorageDialect>& info) {
    return info.param == Services::StorageDialect::SQLite ? "SQLite" : "PostgreSQL";
}

void StorageFixture::SetUp() {
    std::random_device random;
    std::string suffix = std::to_string(random()) + std::to_string(random());
    _dir = std::filesystem::temp_directory_path() / ("tavrin-storage-test-" + suffix);
    std::filesystem::create_directories(_dir);
    if (GetParam() == Services::StorageDialect::PostgreSQL) {
        const char* cluster = std::getenv("TAVRIN_TEST_POSTGRES");
        if (!cluster || !*cluster)
            GTEST_SKIP() << "TAVRIN_TEST_POSTGRES is not set: no PostgreSQL cluster to test on";
        // An unquoted PostgreSQL name can't begin with a digit, hence the letter before the
        // number.
        _schema = "t" + suffix;
        {
            Services::PostgresStorage admin(cluster, 1);
            admin.Write([&](Services::StorageTransaction& tx) { tx.Execute("CREATE SCHEMA " + _schema); });
        }
        _database = std::string(cluster) + " options='-c search_path=" + _schema + "'";
    } else {
        _database = (_dir / "test.db").string();
    }
    _storage = Services::StorageFactory::Open(_database, _dir, 4);
    auto config = Services::ServiceConfig::ForTests();
    // The lambda shares ownership of the counter, so a test moves the services' time by changing
    // _clock.
    config.now = [clock = _clock] { return clock->load(); };
    config.attemptsPerAddress = 100000;
    _services = std::make_unique<Services::ServerServices>(*_storage, config, _dir);
}

std::unique_ptr<Services::Storage> StorageFixture::Reopen() {
    return Services::StorageFactory::Open(_database, _dir, 2);
}

void StorageFixture::TearDown() {
    _services.reset();
    _storage.reset();
    // Empty for SQLite and after a skip, when there is no schema to drop.
    if (!_schema.empty()) {
        Services::PostgresStorage admin(std::getenv("TAVRIN_TEST_POSTGRES"), 1);
        admin.Write(
            [&](Services::StorageTransaction& tx) { tx.Execute("DROP SCHEMA " + _schema + " CASCADE"); });
    }
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

}  // namespace Tavrin::Testing
