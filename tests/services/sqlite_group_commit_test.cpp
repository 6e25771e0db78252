// Writes committed together, repeatable ones among them: each keeps its own outcome, and none
// acknowledged is lost when the process is killed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "services/storage/sql_row.h"
#include "services/storage/sqlite/sqlite_storage.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"
#include "tests/services/temporary_folder_test.h"

namespace {

using namespace Tavrin::Services;

class SqliteGroupCommitTest : public Tavrin::Testing::TemporaryFolderTest {
  protected:
    SqliteGroupCommitTest() : TemporaryFolderTest("tavrin-group") {}

    // Counts as one committed write of its own, which the test of the counters has to allow for.
    static void CreateTables(Storage& storage) {
        storage.Write([](StorageTransaction& t) {
            t.Execute("CREATE TABLE probe (id INTEGER PRIMARY KEY, filler TEXT NOT NULL)");
            t.Execute("CREATE TABLE tally (total INTEGER NOT NULL)");
            t.Execute("INSERT INTO tally VALUES (0)");
        });
    }
    // A row and its count in one write; `fail` throws after both statements ran.
    static void Add(Storage& storage, std::int64_t id, bool fail = false, bool repeatable = false) {
        auto work = [id, fail](StorageTransaction& t) {
            // Runs before the insert on purpose: when the id is already taken, the tally has been
            // raised by then, and undoing the write has to take that back too.
            t.Execute("UPDATE tally SET total = total + 1");
            t.Execute("INSERT INTO probe VALUES (?, ?)", {id, std::string(200, 'x')});
            if (fail)
                throw std::runtime_error("refused");
        };
        repeatable ? storage.WriteRepeatable(work) : storage.Write(work);
    }
    // Returns the ids and checks on the way that the tally equals the number of rows, so a write
    // undone or kept by half shows up in any test that reads them.
    static std::set<std::int64_t> Ids(Storage& storage) {
        std::set<std::int64_t> ids;
        storage.Read([&](StorageTransaction& t) {
            for (const auto& row : t.Query("SELECT id FROM probe"))
                ids.insert(row.Int(0));
            EXPECT_EQ(t.Query("SELECT total FROM tally").at(0).Int(0), static_cast<std::int64_t>(ids.size()))
                << "a write was kept in part";
        });
        return ids;
    }
};

// Repeatable writes share a savepoint with their neighbours in a group; one of them failing
// half-way must undo only itself, never a plain write before it or another repeatable one.
TEST_F(SqliteGroupCommitTest, ConcurrentWritesShareCommitsAndFailOnTheirOwn) {
    for (auto mix : {"plain", "repeatable", "mixed"}) {
        SCOPED_TRACE(mix);
        // In the mixed run a write is plain when w + i divides by 3, so about two in three are
        // repeatable and both kinds are in flight together.
        auto repeatable = [&](int w, int i) {
            return mix == std::string("repeatable") || (mix == std::string("mixed") && (w + i) % 3 != 0);
        };
        // A new file for each mix, so that ids and commit counters do not carry over from the run
        // before.
        SqliteStorage storage(_dir / (std::string(mix) + ".db"), 4);
        CreateTables(storage);
        constexpr int WRITERS = 16, EACH = 100;
        // Every seventh write throws after its statements ran; every thirteenth repeats the id its
        // writer used just before.
        auto target = [](int i, std::int64_t id) { return i % 13 == 12 ? id - 1 : id; };
        auto fails = [](int i) { return i % 7 == 6; };
        std::atomic<int> refused{0}, conflicts{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < WRITERS; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; i < EACH; ++i) {
                    try {
                        // Each writer owns the ids from w * 100 to w * 100 + 99, and a repeated id
                        // stays within that range, so the result does not depend on how the
                        // threads interleave.
                        Add(storage, target(i, w * EACH + i), fails(i), repeatable(w, i));
                    } catch (const StorageConflict&) {
                        // This handler comes before the one for std::runtime_error because the
                        // first match wins; a taken id must count as a conflict, not as a refusal.
                        ++conflicts;
                    } catch (const std::runtime_error&) {
                        ++refused;
                    }
                }
            });
        for (auto& writer : writers)
            writer.join();

        // Replays each writer's order without a database. At i = 12 the id ending in 11 is already
        // there, so nothing is added. At i = 76 the write is refused, and i = 77 then succeeds in
        // writing the id ending in 76, which leaves 77 unused.
        std::set<std::int64_t> expected;
        for (int w = 0; w < WRITERS; ++w)
            for (int i = 0; i < EACH; ++i)
                if (!expected.count(target(i, w * EACH + i)) && !fails(i))
                    expected.insert(target(i, w * EACH + i));
        EXPECT_EQ(Ids(storage), expected);
        EXPECT_GT(refused.load(), 0);
        EXPECT_GT(conflicts.load(), 0);
        // The extra one is CreateTables. Each writer keeps 81 rows, so 16 writers keep 1296 and
        // the counter should read 1297; refused and conflicting writes are not counted.
        EXPECT_EQ(storage.CommittedWrites(), expected.size() + 1);
        EXPECT_LT(storage.Commits(), storage.CommittedWrites())
            << "writes that waited were committed together";
    }
}

TEST_F(SqliteGroupCommitTest, TheLogStartsOverWhileWritesNeverPause) {
    // Makes 8 * 400 = 3200 writes with a log limit of 64, and the writers leave no pause between
    // their writes.
    constexpr int LIMIT = 64, WRITERS = 8, EACH = 400;
    SqliteStorage storage(_dir / "tavrin.db", 2, LIMIT);
    CreateTables(storage);
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < EACH; ++i)
                Add(storage, w * EACH + i);
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(Ids(storage).size(), static_cast<std::size_t>(WRITERS * EACH));
    // The file keeps the largest size the log reached: a log that never started over would hold
    // every commit's pages.
    auto frames = std::filesystem::file_size(_dir / "tavrin.db-wal") / (4096 + 24);
    // A log frame is a page behind a 24-byte header, so the division gives the number of frames.
    // The bound of 640 leaves the log room to run past its limit while writers are busy. The size
    // is read while the storage is open, since SQLite normally removes the log on the last close.
    EXPECT_LT(frames, 10u * LIMIT) << storage.Commits() << " commits";
}

TEST_F(SqliteGroupCommitTest, NoAcknowledgedWriteIsLostWhenTheProcessIsKilled) {
    const auto database = _dir / "tavrin.db";
    int acknowledgements[2];
    ASSERT_EQ(::pipe(acknowledgements), 0);
    // Forks before any storage or thread exists: SQLite connections must not be carried across a
    // fork, and of the threads just the calling one would survive in the child.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes from many threads and reports each id once its write returned.
        ::close(acknowledgements[0]);
        SqliteStorage storage(database, 4);
        CreateTables(storage);
        std::vector<std::thread> writers;
        for (int w = 0; w < 12; ++w)
            writers.emplace_back([&, w] {
                // Has no end condition; the writers go on until the process is killed.
                for (std::int64_t id = w;; id += 12) {
                    Add(storage, id, false, w % 3 != 0);
                    // Reports the id after Add returned, so whatever the parent reads was
                    // acknowledged. Eight bytes are few enough for a pipe write to be atomic, so
                    // ids from different threads never mix.
                    if (::write(acknowledgements[1], &id, sizeof id) != sizeof id)
                        ::_exit(3);
                }
            });
        for (auto& writer : writers)
            writer.join();
        ::_exit(0);
    }
    ::close(acknowledgements[1]);
    std::set<std::int64_t> acknowledged;
    std::int64_t id = 0;
    // Stops at 3000 ids, while the child is still writing, or earlier if the child ends and the
    // pipe closes.
    while (acknowledged.size() < 3000 && ::read(acknowledgements[0], &id, sizeof id) == sizeof id)
        acknowledged.insert(id);
    ::kill(child, SIGKILL);
    // Ids still in the pipe at the kill were acknowledged as well. The loop ends at end of file,
    // which it can reach because the parent closed its own write end; otherwise this read would
    // block forever.
    while (::read(acknowledgements[0], &id, sizeof id) == sizeof id)
        acknowledged.insert(id);
    ::close(acknowledgements[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells the kill apart from a child that left through an exit call, such as the one after a
    // failed report.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;
    ASSERT_GE(acknowledged.size(), 3000u);

    SqliteStorage reopened(database, 1);
    auto ids = Ids(reopened);
    // The database may hold more than the parent read, since a write can commit just before the
    // kill and never be reported. So each acknowledged id is looked up and extra rows are allowed.
    for (auto written : acknowledged)
        ASSERT_TRUE(ids.count(written)) << "acknowledged write " << written << " is missing";
}

}  // namespace
