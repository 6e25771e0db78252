#pragma once
// Storage over a PostgreSQL database (libpqxx): a pool of connections, one transaction per piece
// of work, retried when the database reports a serialisation failure or a deadlock. Owned by the
// server process for its whole run.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/storage/storage.h"

namespace Tavrin::Services {

class PostgresStorage : public Storage {
  public:
    // `connection` is a postgresql:// URI or a libpq key=value string.
    explicit PostgresStorage(std::string connection, int connections = 8);
    ~PostgresStorage() override;

    void Read(const Work& work) override;
    void Write(const Work& work) override;
    void WriteStatement(const Work& work) override;
    StorageDialect Dialect() const override { return StorageDialect::PostgreSQL; }
    std::string Describe() const override;

  private:
    struct Connection;
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);
    // Closes every idle connection; their places are opened again on demand.
    void DiscardIdle();
    template <class Transaction>
    void Run(const Work& work);

    std::string _connection;
    std::string _name;
    std::mutex _poolMutex;
    std::condition_variable _poolReady;
    std::vector<std::unique_ptr<Connection>> _idle;
    int _missing = 0;
};

}  // namespace Tavrin::Services
