// Backups of a SQLite database taken while writers go on, and restores of them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "services/storage/sql_row.h"
#include "services/storage/sqlite/sqlite_backup.h"
#include "services/storage/sqlite/sqlite_server_lock.h"
#include "services/storage/sqlite/sqlite_storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"
#include "tests/services/temporary_folder_test.h"

namespace {

using namespace Tavrin::Services;

// Works on real files in a temporary folder, since backup and restore take paths rather than an
// open storage.
class SqliteBackupTest : public Tavrin::Testing::TemporaryFolderTest {
  protected:
    SqliteBackupTest() : TemporaryFolderTest("tavrin-backup") {}

    // Each write adds a row and counts it in a second table, in one transaction: a copy that
    // caught half of one would show a count that differs from the rows.
    static void CreateTables(Storage& storage) {
        storage.Write([](StorageTransaction& t) {
            t.Execute("CREATE TABLE probe (id INTEGER PRIMARY KEY, filler TEXT NOT NULL)");
            t.Execute("CREATE TABLE tally (total INTEGER NOT NULL)");
            t.Execute("INSERT INTO tally VALUES (0)");
        });
    }
    static void Add(Storage& storage, std::int64_t id) {
        storage.Write([id](StorageTransaction& t) {
            t.Execute("INSERT INTO probe VALUES (?, ?)", {id, std::string(200, 'x')});
            t.Execute("UPDATE tally SET total = total + 1");
        });
    }
    // Reads the rows and the tally in one read transaction, so both come from the same state even
    // while writers run. Each caller gets the check for half-kept transactions along with the ids.
    static std::set<std::int64_t> Ids(Storage& storage) {
        std::set<std::int64_t> ids;
        storage.Read([&](StorageTransaction& t) {
            for (const auto& row : t.Query("SELECT id FROM probe"))
                ids.insert(row.Int(0));
            EXPECT_EQ(t.Query("SELECT total FROM tally").at(0).Int(0), static_cast<std::int64_t>(ids.size()))
                << "the copy holds a transaction in part";
        });
        return ids;
    }
};

TEST_F(SqliteBackupTest, ABackupUnderWritesRestoresEveryAcknowledgedWrite) {
    const auto database = _dir / "tavrin.db";
    const auto copy = _dir / "copy.db";
    std::set<std::int64_t> acknowledgedBefore;
    {
        SqliteStorage storage(database, 4);
        CreateTables(storage);
        std::mutex mutex;
        std::set<std::int64_t> acknowledged;
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < 3; ++w)
            writers.emplace_back([&, w] {
                // Each writer steps by 3 from its own number, so writer 1 uses 1, 4, 7 and so on,
                // and no two writers meet on a primary key.
                for (std::int64_t id = w; !stop; id += 3) {
                    Add(storage, id);
                    std::lock_guard lock(mutex);
                    // Recorded after Add has returned, so the set can lag behind the database but
                    // never run ahead of it.
                    acknowledged.insert(id);
                }
            });
        for (;;) {
            // Sleeps before taking the lock, so the writers can record ids between two looks at
            // the size.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 300)
                break;
        }
        {
            std::lock_guard lock(mutex);
            // Copied before the backup starts: these ids were committed by then and must be in the
            // copy. Ids acknowledged later may or may not be.
            acknowledgedBefore = acknowledged;
        }
        SqliteBackup::Backup(database, copy);
        std::size_t after = 0;
        {
            std::lock_guard lock(mutex);
            // Counted before the writers are told to stop, so the growth shows that writes were
            // not held off until the backup was over.
            after = acknowledged.size();
        }
        stop = true;
        // The writers use the storage, the mutex and the set by reference, so they must end before
        // this block does.
        for (auto& writer : writers)
            writer.join();
        EXPECT_GT(after, acknowledgedBefore.size()) << "the writers went on during the backup";
    }
    EXPECT_FALSE(std::filesystem::exists(copy.string() + "-wal")) << "the copy is one file";

    const auto restored = _dir / "restored.db";
    SqliteBackup::Restore(copy, restored);
    SqliteStorage reopened(restored, 1);
    const auto ids = Ids(reopened);
    // Checks one direction only, because the copy may rightly hold writes that finished after the
    // snapshot of ids was taken.
    for (auto id : acknowledgedBefore)
        ASSERT_TRUE(ids.count(id)) << "acknowledged write " << id << " is missing";
}

TEST_F(SqliteBackupTest, RestoreRefusesARunningServersDatabaseAndABrokenBackup) {
    const auto database = _dir / "tavrin.db";
    const auto copy = _dir / "copy.db";
    {
        SqliteStorage storage(database, 1);
        CreateTables(storage);
        Add(storage, 1);
        SqliteBackup::Backup(database, copy);
        // Written after the backup: the copy holds row 1 and the database rows 1 and 2, so the ids
        // tell later which of the two is in place.
        Add(storage, 2);
    }
    {
        // The storage above is closed, so the lock alone marks the database as in use by a server.
        SqliteServerLock served(database);
        // A second lock on the same path is refused even within one process.
        EXPECT_THROW(SqliteServerLock again(database), StorageError);
        try {
            SqliteBackup::Restore(copy, database);
            ADD_FAILURE() << "restored under a running server";
        } catch (const StorageError& error) {
            // Other failed restores throw StorageError too, so the text is checked to know that
            // the lock was the reason.
            EXPECT_NE(std::string(error.what()).find("running"), std::string::npos) << error.what();
        }
    }
    const auto junk = _dir / "junk.db";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Restore reads it.
    std::ofstream(junk) << "not a database at all, but long enough to look like a header of one......";
    EXPECT_THROW(SqliteBackup::Restore(junk, database), StorageError);
    // SQLite can create a database when it opens a missing path, so an absent source has to be an
    // error rather than an empty result.
    EXPECT_THROW(SqliteBackup::Restore(_dir / "absent.db", database), StorageError);
    // The target is the good copy from above. It has to survive this failure, since the last
    // restore reads it.
    EXPECT_THROW(SqliteBackup::Backup(_dir / "absent.db", copy), StorageError);
    {
        SqliteStorage storage(database, 1);
        EXPECT_EQ(Ids(storage), (std::set<std::int64_t>{1, 2})) << "a refused restore changes nothing";
    }

    // With the lock released and the storage closed the same restore goes through, and row 2 is
    // gone because it came after the backup.
    SqliteBackup::Restore(copy, database);
    SqliteStorage storage(database, 1);
    EXPECT_EQ(Ids(storage), (std::set<std::int64_t>{1}));
}

}  // namespace
