#pragma once
// One open transaction of a Storage. Statements use "?" placeholders and never splice values into
// the text; each database translates the placeholders to its own form. Only valid inside the
// work function that Storage::Read or Storage::Write was given.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/storage/sql_row.h"

namespace Tavrin::Services {

using SqlParam = std::variant<std::int64_t, std::string>;

class StorageTransaction {
  public:
    virtual ~StorageTransaction() = default;

    virtual std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlParam>& params = {}) = 0;
    // Returns the number of rows changed.
    virtual std::int64_t Execute(std::string_view sql, const std::vector<SqlParam>& params = {}) = 0;
};

}  // namespace Tavrin::Services
