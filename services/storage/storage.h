#pragma once
// The server's database, behind one interface for SQLite and PostgreSQL. Write work runs inside a
// transaction that commits when the function returns and rolls back when it throws. Read work
// must not write and must not rely on two of its statements seeing the same snapshot (on
// PostgreSQL each statement reads on its own). Both are safe to call from many threads at once.

#include <functional>
#include <string>

namespace Tavrin::Services {

class StorageTransaction;

enum class StorageDialect { SQLite, PostgreSQL };

class Storage {
  public:
    using Work = std::function<void(StorageTransaction&)>;

    virtual ~Storage() = default;

    virtual void Read(const Work& work) = 0;
    virtual void Write(const Work& work) = 0;
    // A write of one statement, which a database that commits a statement on its own runs without
    // the transaction's BEGIN and COMMIT round trips. Should the connection break meanwhile the
    // work may run once more, so it must be safe to repeat.
    virtual void WriteStatement(const Work& work) { Write(work); }
    // A write that changes nothing outside the database and sets nothing it does not set again
    // when run from its start: a database that commits many writes together runs a batch of
    // these without a savepoint each, and should one fail, undoes the batch and runs it again.
    virtual void WriteRepeatable(const Work& work) { Write(work); }
    virtual StorageDialect Dialect() const = 0;
    // A description without secrets, for logs.
    virtual std::string Describe() const = 0;
};

}  // namespace Tavrin::Services
