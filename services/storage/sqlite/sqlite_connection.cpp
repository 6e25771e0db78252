/*
 * Runs SQL on one SQLite connection. Query and Execute both go through Prepare, which finds or
 * compiles the statement and binds the parameters; they then step it to its end and reset it, so
 * no statement stays active between calls. Failures become exceptions in Fail, except those of
 * Exec, which builds its own message.
 */
#include "services/storage/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <mutex>

#include "services/storage/storage_error.h"

namespace Tavrin::Services {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    // SQLite's memory statistics put one process-wide lock around every allocation, which the
    // transport threads then queue on; nothing here reads them. Only possible before SQLite's
    // first use in the process, and harmless to fail after it.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep it to one
    // thread at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, "cannot open " + file.string());
    // Fail tells a uniqueness conflict by its extended code; the plain code would be the same for
    // every broken constraint.
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 10000);
    // WAL lets readers run beside the writer; NORMAL synchronisation keeps every committed
    // transaction across a crash of the process (only a power cut may lose the last ones).
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so each one has to turn it on.
    Exec("PRAGMA foreign_keys=ON");
}

void SqliteConnection::CountLogFrames() {
    sqlite3_wal_hook(
        _db,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqliteConnection*>(self)->_logFrames = frames;
            return SQLITE_OK;
        },
        this);
}

SqliteConnection::~SqliteConnection() {
    // Statements go before the connection: close_v2 would keep it alive until the last of them was
    // finalized.
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(_db);
}

void SqliteConnection::Fail(int code, std::string_view what) {
    std::string message = std::string(what) + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw StorageConflict(message);
    throw StorageError(message);
}

void SqliteConnection::Exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw StorageError(std::string(sql) + ": " + message);
    }
}

// Autocommit is off from BEGIN until COMMIT or ROLLBACK, and SQLite turns it back on when it rolls
// back by itself.
bool SqliteConnection::InTransaction() const {
    return sqlite3_get_autocommit(_db) == 0;
}

// The returned statement stays owned by the cache, so callers reset it but never finalize it. Each
// distinct text adds an entry that lives as long as the connection; varying values belong in
// params, not in the text.
sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql, const std::vector<SqlParam>& params) {
    auto found = _statements.find(sql);
    sqlite3_stmt* statement = nullptr;
    if (found != _statements.end()) {
        statement = found->second;
    } else {
        std::string text(sql);
        int rc = sqlite3_prepare_v2(_db, text.c_str(), static_cast<int>(text.size()), &statement, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc, "prepare " + text);
        _statements.emplace(std::move(text), statement);
    }
    // A statement must be reset before it can be bound again, and a reset alone keeps the previous
    // values.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // SQLite would read a parameter left unbound as NULL without any error.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(statement))
        throw StorageError("wrong number of parameters for " + std::string(sql));
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] goes to index 1.
        int index = static_cast<int>(i) + 1;
        int rc;
        if (auto* number = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else {
            const auto& text = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            Fail(rc, "bind " + std::string(sql));
    }
    return statement;
}

std::vector<SqlRow> SqliteConnection::Query(std::string_view sql, const std::vector<SqlParam>& params) {
    sqlite3_stmt* statement = Prepare(sql, params);
    std::vector<SqlRow> rows;
    int columns = sqlite3_column_count(statement);
    for (;;) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(statement);
            Fail(rc, "query " + std::string(sql));
        }
        std::vector<std::optional<std::string>> values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // Asked before the text is read, because that conversion may change the reported type.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                values.emplace_back();
            } else {
                // The text is fetched first, so that the byte count is that of the converted
                // value: the integer 42 gives "42" and 2. The pointer lasts only until the next
                // step, hence the copy.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                values.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
            }
        }
        rows.emplace_back(std::move(values));
    }
    sqlite3_reset(statement);
    return rows;
}

std::int64_t SqliteConnection::Execute(std::string_view sql, const std::vector<SqlParam>& params) {
    sqlite3_stmt* statement = Prepare(sql, params);
    int rc;
    // Rows, such as those of a RETURNING clause, are stepped over so that the statement runs to
    // its end.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        Fail(rc, "execute " + std::string(sql));
    // Counts the rows of the latest INSERT, UPDATE or DELETE; after a BEGIN or COMMIT it is still
    // an earlier statement's number.
    return sqlite3_changes(_db);
}

}  // namespace Tavrin::Services
