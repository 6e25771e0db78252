#pragma once
// Copies of a SQLite database for the operator's "admin backup" and "admin restore", made with
// SQLite's backup interface. A backup reads one snapshot while the server goes on writing (the
// write-ahead log lets it), so the copy holds exactly the transactions committed before it began
// and none in part. A restore replaces the database's content with a backup's, and is refused
// while a server holds the database (SqliteServerLock).

#include <filesystem>

namespace Tavrin::Services {

class SqliteBackup {
  public:
    // Writes a consistent copy of the database to target (replaced when it exists, only once the
    // copy is complete). Throws StorageError.
    static void Backup(const std::filesystem::path& database, const std::filesystem::path& target);
    // Checks the backup, then copies it over the database. Throws StorageError, also when a
    // server is running on the database.
    static void Restore(const std::filesystem::path& backup, const std::filesystem::path& database);
};

}  // namespace Tavrin::Services
