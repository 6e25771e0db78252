/*
 * Runs the storage layer's "?" statements on a libpqxx transaction. Query and Execute share one
 * path: parameters become text, the statement is looked up among those prepared on this
 * connection, and on first use it is translated and prepared. The map of names belongs to the
 * connection and outlives the transaction, as prepared statements do in PostgreSQL, even across a
 * rollback. Errors other than unique violations pass through to PostgresStorage, which retries or
 * wraps them.
 */
#include "services/storage/postgres/postgres_transaction.h"

#include <pqxx/pqxx>

#include "services/storage/storage_error.h"

namespace Tavrin::Services {

namespace {

// Numbers are sent as decimal text too; the server takes each parameter's type from its place in
// the statement.
std::vector<std::string> AsText(const std::vector<SqlParam>& params) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const auto& param : params) {
        if (auto* number = std::get_if<std::int64_t>(&param))
            texts.push_back(std::to_string(*number));
        else
            texts.push_back(std::get<std::string>(param));
    }
    return texts;
}

}  // namespace

// A "?" inside a quoted literal is kept: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'". A
// doubled quote flips the flag twice and so stays inside the literal.
std::string PostgresTransaction::Translate(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    bool quoted = false;
    for (char c : sql) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted) {
            out += '$';
            out += std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Statement texts are fixed in the code, so the set stays small; should it ever grow past this,
// the rest run unprepared.
constexpr std::size_t MAX_PREPARED = 512;

pqxx::result Run(pqxx::transaction_base& transaction, PostgresTransaction::Prepared& prepared,
                 std::string_view sql, const std::vector<SqlParam>& params) {
    auto texts = AsText(params);
    try {
        std::string key(sql);
        auto found = prepared.find(key);
        if (found == prepared.end() && prepared.size() < MAX_PREPARED) {
            // Entries are only ever added, so the size gives an unused name: s0, then s1. The map
            // is filled after prepare succeeds, so a failed one leaves no entry.
            std::string name = "s" + std::to_string(prepared.size());
            transaction.conn().prepare(name, PostgresTransaction::Translate(sql));
            found = prepared.emplace(std::move(key), std::move(name)).first;
        }
        if (found != prepared.end())
            return transaction.exec_prepared(found->second, pqxx::prepare::make_dynamic_params(texts));
        return transaction.exec_params(PostgresTransaction::Translate(sql),
                                       pqxx::prepare::make_dynamic_params(texts));
    } catch (const pqxx::unique_violation& error) {
        // Lets callers such as AddUser recognise a duplicate; PostgresStorage passes it on without
        // a retry.
        throw StorageConflict(error.what());
    }
}

}  // namespace

std::vector<SqlRow> PostgresTransaction::Query(std::string_view sql, const std::vector<SqlParam>& params) {
    pqxx::result result = Run(_transaction, _prepared, sql, params);
    std::vector<SqlRow> rows;
    rows.reserve(result.size());
    for (const auto& row : result) {
        std::vector<std::optional<std::string>> values;
        values.reserve(row.size());
        for (const auto& field : row) {
            // NULL stays distinct from an empty string here.
            if (field.is_null())
                values.emplace_back();
            else
                values.emplace_back(std::string(field.c_str(), field.size()));
        }
        rows.emplace_back(std::move(values));
    }
    return rows;
}

std::int64_t PostgresTransaction::Execute(std::string_view sql, const std::vector<SqlParam>& params) {
    return Run(_transaction, _prepared, sql, params).affected_rows();
}

}  // namespace Tavrin::Services
