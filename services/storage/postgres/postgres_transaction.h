#pragma once
// A StorageTransaction over an open libpqxx transaction; lives only while PostgresStorage runs a
// piece of work. Statements are prepared on their connection the first time it runs them, so that
// the database parses and plans each text once per connection rather than on every call.

#include <string>
#include <unordered_map>

#include "services/storage/storage_transaction.h"

namespace pqxx {
class transaction_base;
}

namespace Tavrin::Services {

class PostgresTransaction : public StorageTransaction {
  public:
    // The names of the statements prepared on this transaction's connection, by their text.
    using Prepared = std::unordered_map<std::string, std::string>;

    PostgresTransaction(pqxx::transaction_base& transaction, Prepared& prepared)
        : _transaction(transaction), _prepared(prepared) {}

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlParam>& params) override;
    std::int64_t Execute(std::string_view sql, const std::vector<SqlParam>& params) override;

    // "?" placeholders to PostgreSQL's numbered "$1" form.
    static std::string Translate(std::string_view sql);

  private:
    pqxx::transaction_base& _transaction;
    Prepared& _prepared;
};

}  // namespace Tavrin::Services
