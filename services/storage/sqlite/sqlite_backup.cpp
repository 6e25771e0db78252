/*
 * Copies a SQLite database page by page between two connections, in either direction. Backup fills
 * a side file and renames it over the target once it is complete. Restore writes straight into the
 * database, so it takes the server lock and checks the backup before Copy touches a page.
 */
#include "services/storage/sqlite/sqlite_backup.h"

#include <sqlite3.h>

#include <string>
#include <system_error>

#include "services/storage/sqlite/sqlite_server_lock.h"
#include "services/storage/storage_error.h"

namespace Tavrin::Services {

namespace {

// One connection for the copy, closed however the copy ends.
class Handle {
  public:
    Handle(const std::filesystem::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK)
            Fail("cannot open " + file.string());
        sqlite3_busy_timeout(_db, 10000);
    }
    ~Handle() { sqlite3_close_v2(_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* Get() const { return _db; }
    // The handle is null only when SQLite had no memory for it; after any other failed open it
    // still carries the message.
    [[noreturn]] void Fail(const std::string& what) const {
        throw StorageError(what + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory"));
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sql);
    }
    // "ok", or the first problem PRAGMA quick_check finds.
    std::string Check() {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(_db);
        std::string verdict = sqlite3_errmsg(_db);
        if (sqlite3_step(statement) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            verdict = sqlite3_errmsg(_db);
        // The column text belongs to the statement, so verdict has to hold its own copy before
        // this frees it.
        sqlite3_finalize(statement);
        return verdict;
    }

  private:
    sqlite3* _db = nullptr;
};

// Copies every page of from into to in one step, so that the source is read in one snapshot.
void Copy(Handle& from, Handle& to, const std::string& what) {
    sqlite3_backup* backup = sqlite3_backup_init(to.Get(), "main", from.Get(), "main");
    if (!backup)
        to.Fail(what);
    const int rc = sqlite3_backup_step(backup, -1);
    // Finishing comes before the throw: it rolls back an unfinished copy in the destination and
    // leaves the error on that connection, which is why to, not from, reports it.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        to.Fail(what);
}

void RequireFile(const std::filesystem::path& file, const char* role) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw StorageError(std::string("no ") + role + " at " + file.string());
}

}  // namespace

void SqliteBackup::Backup(const std::filesystem::path& database, const std::filesystem::path& target) {
    RequireFile(database, "database");
    const auto partial = std::filesystem::path(target.string() + ".partial");
    std::error_code ignored;
    // A leftover of an interrupted backup would otherwise be opened as the destination. Usually
    // there is none, so the result is ignored.
    std::filesystem::remove(partial, ignored);
    try {
        // Without the CREATE flag, a database that vanished after the check above is an error, not
        // a new empty file.
        Handle from(database, SQLITE_OPEN_READWRITE);
        {
            Handle to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            Copy(from, to, "cannot copy " + database.string() + " to " + partial.string());
            // The copy is one file of its own, without a log beside it.
            to.Exec("PRAGMA journal_mode=DELETE");
        }
        // The inner scope has closed the copy by now. The side file is in the target's own folder,
        // so the rename replaces an older backup in one step.
        std::filesystem::rename(partial, target);
    } catch (...) {
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

void SqliteBackup::Restore(const std::filesystem::path& backup, const std::filesystem::path& database) {
    RequireFile(backup, "backup");
    // Declared before both connections, so it is released last, after they have closed.
    SqliteServerLock served(database);
    Handle from(backup, SQLITE_OPEN_READONLY);
    if (const auto verdict = from.Check(); verdict != "ok")
        throw StorageError(backup.string() + " is not a sound database: " + verdict);
    Handle to(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Copy(from, to, "cannot restore " + backup.string() + " over " + database.string());
    to.Exec("PRAGMA journal_mode=WAL");
}

}  // namespace Tavrin::Services
