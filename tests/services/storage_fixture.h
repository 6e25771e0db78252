#pragma once
// Opens a fresh, migrated database of either kind for a test: a SQLite file in a temporary folder,
// or a schema of its own in the PostgreSQL cluster named by TAVRIN_TEST_POSTGRES (which
// scripts/test starts). Without that variable the PostgreSQL cases are skipped.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "services/server_services.h"
#include "services/storage/storage.h"

namespace Tavrin::Testing {

class StorageFixture : public ::testing::TestWithParam<Services::StorageDialect> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the same database again, as a restarted server would.
    std::unique_ptr<Services::Storage> Reopen();
    Services::ServerServices& GetServices() { return *_services; }
    Services::Storage& GetStorage() { return *_storage; }

    std::filesystem::path _dir;
    std::string _database;
    std::string _schema;
    std::shared_ptr<std::atomic<std::int64_t>> _clock =
        std::make_shared<std::atomic<std::int64_t>>(1'800'000'000);
    std::unique_ptr<Services::Storage> _storage;
    std::unique_ptr<Services::ServerServices> _services;
};

std::string DialectName(const ::testing::TestParamInfo<Services::StorageDialect>& info);

}  // namespace Tavrin::Testing
