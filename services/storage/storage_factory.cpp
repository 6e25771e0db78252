/*
 * Chooses the database from one setting, opens it and applies the migrations before handing it
 * out. A PostgreSQL connection string goes to libpq's side; anything else is a SQLite file path.
 */
#include "services/storage/storage_factory.h"

#include <unistd.h>

#include <cerrno>

#include "services/storage/migrations.h"
#include "services/storage/postgres/postgres_storage.h"
#include "services/storage/sqlite/sqlite_storage.h"
#include "services/storage/storage_error.h"

namespace Tavrin::Services {

// "host=db dbname=game" counts as PostgreSQL, while "a=b.db" has neither keyword and stays a file
// path.
bool StorageFactory::IsPostgres(const std::string& database) {
    if (database.starts_with("postgresql://") || database.starts_with("postgres://"))
        return true;
    // libpq's key=value form: "host=... dbname=...".
    return database.find('=') != std::string::npos &&
           (database.find("dbname") != std::string::npos || database.find("host") != std::string::npos);
}

std::unique_ptr<Storage> StorageFactory::Open(const std::string& database,
                                              const std::filesystem::path& dataDir, int connections) {
    std::unique_ptr<Storage> storage;
    if (IsPostgres(database)) {
        storage = std::make_unique<PostgresStorage>(database, connections);
    } else {
        std::filesystem::path file =
            database.empty() ? dataDir / "tavrin.db" : std::filesystem::path(database);
        // A bare file name has no parent, and there is no folder to create for it.
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        // SQLite would only say "unable to open database file"; its journal files need the folder.
        std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        // Other failures of this check are left for SQLite to report when it opens the file.
        if (::access(folder.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES))
            throw StorageError("the data directory " + folder.string() + " is read-only");
        // For SQLite, connections sizes only the read pool; the writer and the checkpointer come
        // on top, so 8 opens 10.
        storage = std::make_unique<SqliteStorage>(file, connections);
    }
    // If a migration throws, storage is destroyed on the way out and the caller gets nothing half
    // prepared.
    Migrations::Apply(*storage);
    return storage;
}

}  // namespace Tavrin::Services
