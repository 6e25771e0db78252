#pragma once
// Storage over one SQLite file in write-ahead-log mode: a small pool of connections so that reads
// run side by side, and one write transaction at a time (BEGIN IMMEDIATE behind a lock), which is
// what SQLite allows anyway. Owned by the server process for its whole run.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "services/storage/storage.h"

namespace Tavrin::Services {

class SqliteConnection;

class SqliteStorage : public Storage {
  public:
    explicit SqliteStorage(const std::filesystem::path& file, int connections = 8);
    ~SqliteStorage() override;

    void Read(const Work& work) override;
    void Write(const Work& work) override;
    StorageDialect Dialect() const override { return StorageDialect::SQLite; }
    std::string Describe() const override;

  private:
    std::unique_ptr<SqliteConnection> Acquire();
    void Release(std::unique_ptr<SqliteConnection> connection);
    void Run(const Work& work, const char* begin);

    std::filesystem::path _file;
    std::mutex _poolMutex;
    std::condition_variable _poolReady;
    std::vector<std::unique_ptr<SqliteConnection>> _idle;
    std::mutex _writeMutex;
};

}  // namespace Tavrin::Services
