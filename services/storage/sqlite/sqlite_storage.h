#pragma once
// Storage over one SQLite file in write-ahead-log mode: a small pool of connections so that reads
// run side by side, and one connection that writes, one transaction at a time, which is what
// SQLite allows anyway.
// Writes are committed by a thread of their own: those that arrive while one commits wait for it
// and then commit together in one transaction, each inside a savepoint of its own (a group
// commit), so that a busy server pays one commit's WAL writes for many writes; none is
// acknowledged before its commit. Repeatable writes next to each other share one savepoint. The
// callers of a group wake one another, so that the writing thread wakes only the first. The log is copied
// back into the database (a checkpoint, with its disk flushes) by a thread of its own, so that no commit
// waits for that; but while writes never pause that thread never reaches the log's end, so past a limit the
// writing thread copies the rest itself, between two groups, and the log starts over. Owned by the server
// process for its whole run.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/storage/storage.h"

namespace Tavrin::Services {

class SqliteConnection;

class SqliteStorage : public Storage {
  public:
    // `logLimit`: pages in the write-ahead log beyond which the writing thread finishes the
    // checkpoint itself (see Writes).
    explicit SqliteStorage(const std::filesystem::path& file, int connections = 8, int logLimit = 16384);
    ~SqliteStorage() override;

    void Read(const Work& work) override;
    void Write(const Work& work) override;
    // One statement is repeatable too: its contract is that it may run twice.
    void WriteStatement(const Work& work) override { Enqueue(work, true); }
    void WriteRepeatable(const Work& work) override { Enqueue(work, true); }
    StorageDialect Dialect() const override { return StorageDialect::SQLite; }
    std::string Describe() const override;

    // Commits so far, and writes they held; for tests and metrics.
    std::size_t Commits() const;
    std::size_t CommittedWrites() const;

  private:
    // A write waiting for, or part of, a group commit.
    struct PendingWrite {
        const Work* work = nullptr;
        bool repeatable = false;
        std::exception_ptr error;
        // Under _answerMutex: set by whoever wakes this caller, who is then still waiting.
        bool done = false;
        // The callers this one wakes once woken itself.
        PendingWrite* answers[2] = {};
        // Each caller its own, so that a commit wakes only the callers it answers, not every
        // one queued for the next.
        std::condition_variable woken;
    };

    std::unique_ptr<SqliteConnection> Acquire();
    void Release(std::unique_ptr<SqliteConnection> connection);
    void Enqueue(const Work& work, bool repeatable);
    void Run(const Work& work, const char* begin);
    static void RunOn(SqliteConnection& connection, const Work& work, const char* begin);
    void Writes();
    void CommitGroup(const std::vector<PendingWrite*>& group);
    void RunInSavepoint(PendingWrite& write);
    bool RunBatch(const std::vector<PendingWrite*>& group, std::size_t first, std::size_t end);
    void Answer(const std::vector<PendingWrite*>& group);
    void Checkpoints();

    static constexpr std::size_t GROUP_LIMIT = 256;

    std::filesystem::path _file;
    int _logLimit;
    std::mutex _poolMutex;
    std::condition_variable _poolReady;
    std::vector<std::unique_ptr<SqliteConnection>> _idle;

    mutable std::mutex _groupMutex;
    std::condition_variable _writeQueued;
    std::vector<PendingWrite*> _waiting;
    // Apart from _groupMutex, so that waking callers never holds up writes being queued.
    std::mutex _answerMutex;
    bool _stopping = false;
    // Used only by the writing thread.
    std::unique_ptr<SqliteConnection> _writer;
    std::size_t _commits = 0;
    std::size_t _committedWrites = 0;

    std::unique_ptr<SqliteConnection> _checkpointer;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _checkpointsStopping = false;
    std::thread _writes;
    std::thread _checkpoints;
};

}  // namespace Tavrin::Services
