#pragma once
// One row of a query result, every column as text (or null), whichever database produced it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Services {

class SqlRow {
  public:
    explicit SqlRow(std::vector<std::optional<std::string>> columns) : _columns(std::move(columns)) {}

    std::size_t Size() const { return _columns.size(); }
    bool IsNull(std::size_t column) const { return !_columns.at(column).has_value(); }
    // Null reads as an empty text and as 0.
    const std::string& Text(std::size_t column) const;
    std::int64_t Int(std::size_t column) const;

  private:
    std::vector<std::optional<std::string>> _columns;
};

}  // namespace Tavrin::Services
