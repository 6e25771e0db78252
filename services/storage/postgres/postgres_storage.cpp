#include "services/storage/postgres/postgres_storage.h"

#include <pqxx/pqxx>

#include "services/storage/postgres/postgres_transaction.h"
#include "services/storage/storage_error.h"

namespace Tavrin::Services {

struct PostgresStorage::Connection {
    explicit Connection(const std::string& address) : db(address) {}
    pqxx::connection db;
    PostgresTransaction::Prepared prepared;
};

PostgresStorage::PostgresStorage(std::string connection, int connections)
    : _connection(std::move(connection)) {
    try {
        // Open one at once so that a wrong address fails at start, not at the first request.
        _idle.push_back(std::make_unique<Connection>(_connection));
        _name = _idle.back()->db.dbname();
    } catch (const std::exception& error) {
        throw StorageError(std::string("cannot connect to PostgreSQL: ") + error.what());
    }
    _missing = connections - 1;
}

PostgresStorage::~PostgresStorage() = default;

std::string PostgresStorage::Describe() const {
    return "postgresql:" + _name;
}

std::unique_ptr<PostgresStorage::Connection> PostgresStorage::Acquire() {
    std::unique_lock lock(_poolMutex);
    _poolReady.wait(lock, [this] { return !_idle.empty() || _missing > 0; });
    if (!_idle.empty()) {
        auto connection = std::move(_idle.back());
        _idle.pop_back();
        return connection;
    }
    --_missing;
    lock.unlock();
    try {
        return std::make_unique<Connection>(_connection);
    } catch (const std::exception& error) {
        Release(nullptr);
        throw StorageError(std::string("cannot connect to PostgreSQL: ") + error.what());
    }
}

void PostgresStorage::Release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(_poolMutex);
        // A broken connection is dropped; its place is opened again on demand.
        if (connection && connection->db.is_open())
            _idle.push_back(std::move(connection));
        else
            ++_missing;
    }
    _poolReady.notify_one();
}

void PostgresStorage::DiscardIdle() {
    {
        std::lock_guard lock(_poolMutex);
        _missing += static_cast<int>(_idle.size());
        _idle.clear();
    }
    _poolReady.notify_all();
}

template <class Transaction>
void PostgresStorage::Run(const Work& work) {
    bool reconnected = false;
    for (int attempt = 0;; ++attempt) {
        auto connection = Acquire();
        try {
            Transaction transaction(connection->db);
            PostgresTransaction wrapped(transaction, connection->prepared);
            work(wrapped);
            transaction.commit();
            Release(std::move(connection));
            return;
        } catch (const pqxx::transaction_rollback& error) {
            Release(std::move(connection));
            if (attempt >= 4)
                throw StorageError(error.what());
        } catch (const pqxx::broken_connection& error) {
            // Lost before the commit was sent (a lost commit is in_doubt_error), so nothing of this
            // work was committed. A database that restarted broke every pooled connection: run the
            // work once more on a fresh one.
            Release(nullptr);
            if (reconnected)
                throw StorageError(error.what());
            reconnected = true;
            DiscardIdle();
        } catch (const pqxx::failure& error) {
            Release(std::move(connection));
            throw StorageError(error.what());
        } catch (...) {
            Release(std::move(connection));
            throw;
        }
    }
}

// Reads run each statement on its own snapshot, which spares the BEGIN and COMMIT round trips
// that would otherwise triple the cost of the one-statement reads behind every request.
void PostgresStorage::Read(const Work& work) {
    Run<pqxx::nontransaction>(work);
}
void PostgresStorage::Write(const Work& work) {
    Run<pqxx::work>(work);
}
// One statement outside a transaction block commits on its own, durably, before it answers.
void PostgresStorage::WriteStatement(const Work& work) {
    Run<pqxx::nontransaction>(work);
}

}  // namespace Tavrin::Services
