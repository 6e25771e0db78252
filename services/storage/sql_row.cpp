/*
 * Reads a row's text values by column position, giving NULL a harmless default; a position outside
 * the row throws.
 */
#include "services/storage/sql_row.h"

#include <charconv>

#include "services/storage/storage_error.h"

namespace Tavrin::Services {

const std::string& SqlRow::Text(std::size_t column) const {
    // Static, so the reference returned for NULL stays valid.
    static const std::string empty;
    const auto& value = _columns.at(column);
    return value ? *value : empty;
}

std::int64_t SqlRow::Int(std::size_t column) const {
    const auto& value = _columns.at(column);
    if (!value || value->empty())
        return 0;
    std::int64_t result = 0;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), result);
    // Rejects trailing characters ("12a") and values beyond 64 bits.
    if (error != std::errc() || end != value->data() + value->size())
        throw StorageError("column " + std::to_string(column) + " is not an integer: " + *value);
    return result;
}

}  // namespace Tavrin::Services
