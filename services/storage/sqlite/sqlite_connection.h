#pragma once
// One open SQLite connection with its cache of prepared statements; used by one thread at a time
// (SqliteStorage hands it out from its pool).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/storage/storage_transaction.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tavrin::Services {

class SqliteConnection : public StorageTransaction {
  public:
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlParam>& params) override;
    std::int64_t Execute(std::string_view sql, const std::vector<SqlParam>& params) override;
    // Runs statements without parameters or results, unprepared (pragmas).
    void Exec(const char* sql);
    // False once a failure made SQLite roll the open transaction back.
    bool InTransaction() const;
    // From now on, LogFrames() is the number of pages in the write-ahead log after this
    // connection's last commit (0 before its first).
    void CountLogFrames();
    int LogFrames() const { return _logFrames; }

  private:
    sqlite3_stmt* Prepare(std::string_view sql, const std::vector<SqlParam>& params);
    [[noreturn]] void Fail(int code, std::string_view what);

    // Found by the statement's text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    sqlite3* _db = nullptr;
    int _logFrames = 0;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> _statements;
};

}  // namespace Tavrin::Services
