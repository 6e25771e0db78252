#pragma once
// A StorageTransaction over an open libpqxx transaction; lives only while PostgresStorage runs a
// piece of work.

#include "services/storage/storage_transaction.h"

namespace pqxx {
class transaction_base;
}

namespace Tavrin::Services {

class PostgresTransaction : public StorageTransaction {
  public:
    explicit PostgresTransaction(pqxx::transaction_base& transaction) : _transaction(transaction) {}

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlParam>& params) override;
    std::int64_t Execute(std::string_view sql, const std::vector<SqlParam>& params) override;

    // "?" placeholders to PostgreSQL's numbered "$1" form.
    static std::string Translate(std::string_view sql);

  private:
    pqxx::transaction_base& _transaction;
};

}  // namespace Tavrin::Services
