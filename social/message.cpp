/*
 * Finds the type of a game message in a text; parsing runs with exceptions off, so broken JSON
 * gives a non-object value and ends as no type.
 */
#include "social/message.h"

#include <nlohmann/json.hpp>

std::optional<std::string> Message::TypeOf(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{')
        return std::nullopt;
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    const auto type = parsed.find("type");
    if (type == parsed.end() || !type->is_string())
        return std::nullopt;
    return type->get<std::string>();
}
