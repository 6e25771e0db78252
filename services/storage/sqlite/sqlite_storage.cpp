#include "services/storage/sqlite/sqlite_storage.h"

#include "services/storage/sqlite/sqlite_connection.h"

namespace Tavrin::Services {

namespace {
constexpr auto CHECKPOINT_EVERY = std::chrono::milliseconds(100);
}

SqliteStorage::SqliteStorage(const std::filesystem::path& file, int connections, int logLimit)
    : _file(file), _logLimit(logLimit) {
    for (int i = 0; i < connections; ++i) {
        _idle.push_back(std::make_unique<SqliteConnection>(file));
        _idle.back()->Exec("PRAGMA wal_autocheckpoint=0");
    }
    // One connection writes, so that its cache keeps the pages that writes keep coming back to.
    _writer = std::make_unique<SqliteConnection>(file);
    _writer->Exec("PRAGMA wal_autocheckpoint=0");
    _writer->Exec("PRAGMA cache_size=-65536");
    // Savepoints' journals in memory: a group's pages, written to a temporary file, cost a write
    // each for nothing that outlives the transaction.
    _writer->Exec("PRAGMA temp_store=MEMORY");
    _writer->CountLogFrames();
    _checkpointer = std::make_unique<SqliteConnection>(file);
    _writes = std::thread([this] { Writes(); });
    _checkpoints = std::thread([this] { Checkpoints(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(_groupMutex);
        _stopping = true;
    }
    _writeQueued.notify_all();
    _writes.join();
    {
        std::lock_guard lock(_checkpointMutex);
        _checkpointsStopping = true;
    }
    _checkpointWake.notify_all();
    _checkpoints.join();
}

// A passive checkpoint copies what no reader still needs and never blocks a writer; while writes
// go on, the log starts over after each complete one.
void SqliteStorage::Checkpoints() {
    std::size_t seen = 0;
    std::unique_lock lock(_checkpointMutex);
    while (!_checkpointWake.wait_for(lock, CHECKPOINT_EVERY, [this] { return _checkpointsStopping; })) {
        std::size_t commits = Commits();
        if (commits == seen)
            continue;
        seen = commits;
        lock.unlock();
        try {
            _checkpointer->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (...) {
            // Tried again next time; the log only grows meanwhile.
        }
        lock.lock();
    }
}

std::string SqliteStorage::Describe() const {
    return "sqlite:" + _file.string();
}

std::size_t SqliteStorage::Commits() const {
    std::lock_guard lock(_groupMutex);
    return _commits;
}

std::size_t SqliteStorage::CommittedWrites() const {
    std::lock_guard lock(_groupMutex);
    return _committedWrites;
}

std::unique_ptr<SqliteConnection> SqliteStorage::Acquire() {
    std::unique_lock lock(_poolMutex);
    _poolReady.wait(lock, [this] { return !_idle.empty(); });
    auto connection = std::move(_idle.back());
    _idle.pop_back();
    return connection;
}

void SqliteStorage::Release(std::unique_ptr<SqliteConnection> connection) {
    {
        std::lock_guard lock(_poolMutex);
        _idle.push_back(std::move(connection));
    }
    _poolReady.notify_one();
}

void SqliteStorage::RunOn(SqliteConnection& connection, const Work& work, const char* begin) {
    connection.Execute(begin, {});
    try {
        work(connection);
        connection.Execute("COMMIT", {});
    } catch (...) {
        try {
            connection.Execute("ROLLBACK", {});
        } catch (...) {
        }
        throw;
    }
}

void SqliteStorage::Run(const Work& work, const char* begin) {
    auto connection = Acquire();
    try {
        RunOn(*connection, work, begin);
    } catch (...) {
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
}

void SqliteStorage::Read(const Work& work) {
    Run(work, "BEGIN");
}

void SqliteStorage::Write(const Work& work) {
    Enqueue(work, false);
}

void SqliteStorage::Enqueue(const Work& work, bool repeatable) {
    PendingWrite mine;
    mine.work = &work;
    mine.repeatable = repeatable;
    {
        std::lock_guard lock(_groupMutex);
        _waiting.push_back(&mine);
        if (_waiting.size() == 1)
            _writeQueued.notify_one();
    }
    std::unique_lock answer(_answerMutex);
    mine.woken.wait(answer, [&] { return mine.done; });
    // Under the lock: each of these is still waiting, so still there.
    for (auto* next : mine.answers) {
        if (next) {
            next->done = true;
            next->woken.notify_one();
        }
    }
    answer.unlock();
    if (mine.error)
        std::rethrow_exception(mine.error);
}

// The group's callers wake as a tree, each the two after it, so that the writing thread pays for
// one wake-up a group and the last caller waits for a handful, not for all the others.
void SqliteStorage::Answer(const std::vector<PendingWrite*>& group) {
    std::lock_guard answer(_answerMutex);
    for (std::size_t i = 0; i < group.size(); ++i) {
        for (std::size_t k = 0; k < 2; ++k) {
            std::size_t next = 2 * i + 1 + k;
            group[i]->answers[k] = next < group.size() ? group[next] : nullptr;
        }
    }
    group.front()->done = true;
    group.front()->woken.notify_one();
}

// The writing thread takes every write waiting, commits them together and wakes their callers.
// A thread of its own rather than one of the callers, so that the next commit never waits for a
// caller to be scheduled again.
void SqliteStorage::Writes() {
    std::unique_lock lock(_groupMutex);
    for (;;) {
        _writeQueued.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_waiting.empty())
            return;
        std::vector<PendingWrite*> group;
        std::size_t take = std::min(_waiting.size(), GROUP_LIMIT);
        group.assign(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(take));
        _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(take));
        lock.unlock();
        CommitGroup(group);
        Answer(group);
        lock.lock();
        // A log that only grows fills the disk and slows every read. Its callers are answered,
        // so only the next group waits; with the checkpoint thread keeping up, what is left
        // to copy is the last moment's pages. Busy (that thread is copying) is tried again
        // after the next group.
        if (_writer->LogFrames() > _logLimit) {
            lock.unlock();
            try {
                _writer->Exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (...) {
            }
            lock.lock();
        }
    }
}

// A write that throws undoes only its own savepoint.
void SqliteStorage::RunInSavepoint(PendingWrite& write) {
    auto& connection = *_writer;
    connection.Execute("SAVEPOINT grouped", {});
    try {
        (*write.work)(connection);
        connection.Execute("RELEASE grouped", {});
    } catch (...) {
        if (!connection.InTransaction())
            throw;
        write.error = std::current_exception();
        connection.Execute("ROLLBACK TO grouped", {});
        connection.Execute("RELEASE grouped", {});
    }
}

// Runs repeatable writes [first, end) together; false, with none of them left done, when one
// threw, so that they run again each in a savepoint of its own. At the group's start the
// transaction itself is what is undone: a savepoint would copy every page the batch changes into
// its journal.
bool SqliteStorage::RunBatch(const std::vector<PendingWrite*>& group, std::size_t first, std::size_t end) {
    auto& connection = *_writer;
    if (first > 0)
        connection.Execute("SAVEPOINT batch", {});
    try {
        for (std::size_t k = first; k < end; ++k)
            (*group[k]->work)(connection);
    } catch (...) {
        if (!connection.InTransaction())
            throw;
        if (first > 0) {
            connection.Execute("ROLLBACK TO batch", {});
            connection.Execute("RELEASE batch", {});
        } else {
            connection.Execute("ROLLBACK", {});
            connection.Execute("BEGIN IMMEDIATE", {});
        }
        return false;
    }
    if (first > 0)
        connection.Execute("RELEASE batch", {});
    return true;
}

void SqliteStorage::CommitGroup(const std::vector<PendingWrite*>& group) {
    std::size_t committed = 0;
    if (group.size() > 1) {
        // A write that throws undoes only its own savepoint. If the transaction as a whole fails
        // (the disk is full, say), SQLite may have rolled it back: every write not yet refused then
        // runs once more on its own below, so that one's failure is not reported for the others.
        auto& connection = *_writer;
        bool whole = false;
        try {
            connection.Execute("BEGIN IMMEDIATE", {});
            for (std::size_t i = 0; i < group.size();) {
                std::size_t end = i + 1;
                while (group[i]->repeatable && end < group.size() && group[end]->repeatable)
                    ++end;
                if (end - i == 1 || !RunBatch(group, i, end)) {
                    for (std::size_t k = i; k < end; ++k)
                        RunInSavepoint(*group[k]);
                }
                i = end;
            }
            connection.Execute("COMMIT", {});
            whole = true;
        } catch (...) {
            try {
                if (connection.InTransaction())
                    connection.Execute("ROLLBACK", {});
            } catch (...) {
            }
        }
        if (whole) {
            for (auto* write : group)
                committed += write->error ? 0 : 1;
            std::lock_guard lock(_groupMutex);
            ++_commits;
            _committedWrites += committed;
            return;
        }
        for (auto* write : group)
            write->error = nullptr;
    }
    for (auto* write : group) {
        try {
            RunOn(*_writer, *write->work, "BEGIN IMMEDIATE");
            ++committed;
        } catch (...) {
            write->error = std::current_exception();
        }
    }
    std::lock_guard lock(_groupMutex);
    _commits += committed;
    _committedWrites += committed;
}

}  // namespace Tavrin::Services
