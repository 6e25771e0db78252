#include "services/storage/sqlite/sqlite_storage.h"

#include "services/storage/sqlite/sqlite_connection.h"

namespace Tavrin::Services {

SqliteStorage::SqliteStorage(const std::filesystem::path& file, int connections) : _file(file) {
    for (int i = 0; i < connections; ++i)
        _idle.push_back(std::make_unique<SqliteConnection>(file));
}

SqliteStorage::~SqliteStorage() = default;

std::string SqliteStorage::Describe() const {
    return "sqlite:" + _file.string();
}

std::unique_ptr<SqliteConnection> SqliteStorage::Acquire() {
    std::unique_lock lock(_poolMutex);
    _poolReady.wait(lock, [this] { return !_idle.empty(); });
    auto connection = std::move(_idle.back());
    _idle.pop_back();
    return connection;
}

void SqliteStorage::Release(std::unique_ptr<SqliteConnection> connection) {
    {
        std::lock_guard lock(_poolMutex);
        _idle.push_back(std::move(connection));
    }
    _poolReady.notify_one();
}

void SqliteStorage::Run(const Work& work, const char* begin) {
    auto connection = Acquire();
    try {
        connection->Execute(begin, {});
        try {
            work(*connection);
            connection->Execute("COMMIT", {});
        } catch (...) {
            try {
                connection->Execute("ROLLBACK", {});
            } catch (...) {
            }
            throw;
        }
    } catch (...) {
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
}

void SqliteStorage::Read(const Work& work) {
    Run(work, "BEGIN");
}

void SqliteStorage::Write(const Work& work) {
    std::lock_guard lock(_writeMutex);
    Run(work, "BEGIN IMMEDIATE");
}

}  // namespace Tavrin::Services
