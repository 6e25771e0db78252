#pragma once
// Marks a SQLite database as served: tavrin-server holds this lock on "<database>.server-lock"
// for as long as it runs, so that "admin restore" (and a second server) can tell that the file
// is in use. The lock is the kernel's (flock), so it ends with the process however it ends.

#include <filesystem>

namespace Tavrin::Services {

class SqliteServerLock {
  public:
    // Throws StorageError naming the database when another process holds the lock.
    explicit SqliteServerLock(const std::filesystem::path& database);
    ~SqliteServerLock();
    SqliteServerLock(const SqliteServerLock&) = delete;
    SqliteServerLock& operator=(const SqliteServerLock&) = delete;

    static std::filesystem::path LockFile(const std::filesystem::path& database);

  private:
    int _fd = -1;
};

}  // namespace Tavrin::Services
