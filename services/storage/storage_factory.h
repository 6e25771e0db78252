#pragma once
// Opens the database a server was told to use: a postgresql:// URI or a libpq key=value string
// selects PostgreSQL, anything else is a SQLite file (by default "tavrin.db" in the data
// directory). The schema is migrated before the storage is returned.

#include <filesystem>
#include <memory>
#include <string>

namespace Tavrin::Services {

class Storage;

class StorageFactory {
  public:
    static bool IsPostgres(const std::string& database);
    static std::unique_ptr<Storage> Open(const std::string& database, const std::filesystem::path& dataDir,
                                         int connections = 8);
};

}  // namespace Tavrin::Services
