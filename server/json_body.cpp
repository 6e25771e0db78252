/*
 * Parses a request's text once into a JSON tree, then hands out its fields as C++ values. The
 * constructor leaves an object at the root or throws, so the getters can search it without testing
 * that again. A getter finds the field, tests its kind and only then converts it, so a mismatch
 * ends as InvalidRequest and not as an exception of the JSON library. Where a field may be absent,
 * an explicit null counts as absent too.
 */
#include "server/json_body.h"

#include "services/service_error.h"

namespace Tavrin::Server {

using Services::ErrorCode;
using Services::ServiceError;

namespace {
[[noreturn]] void Refuse(const std::string& message) {
    throw ServiceError(ErrorCode::InvalidRequest, message);
}

// JSON may escape a NUL into a text; no text of the API holds one, and PostgreSQL refuses it.
const std::string& Checked(const std::string& text, const std::string& name) {
    // The string knows its length, so the search also covers what follows an embedded NUL.
    if (text.find('\0') != std::string::npos)
        Refuse("\"" + name + "\" must not hold a NUL character.");
    return text;
}
}  // namespace

JsonBody::JsonBody(const std::string& text, bool emptyIsObject) {
    if (text.empty() && emptyIsObject) {
        _root = nlohmann::json::object();
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, tested next. An empty
    // text that may not stand for {} is refused there as well.
    _root = nlohmann::json::parse(text, nullptr, false);
    if (_root.is_discarded())
        Refuse("The request body is not valid JSON.");
    if (!_root.is_object())
        Refuse("The request body must be a JSON object.");
}

std::string JsonBody::Text(const char* name) const {
    auto found = _root.find(name);
    if (found == _root.end())
        Refuse(std::string("\"") + name + "\" is missing.");
    // A null is present but no string, so it is refused here and not as missing.
    if (!found->is_string())
        Refuse(std::string("\"") + name + "\" must be a text.");
    return Checked(found->get_ref<const std::string&>(), name);
}

std::string JsonBody::OptionalText(const char* name) const {
    auto found = _root.find(name);
    if (found == _root.end() || found->is_null())
        return "";
    if (!found->is_string())
        Refuse(std::string("\"") + name + "\" must be a text.");
    return Checked(found->get_ref<const std::string&>(), name);
}

std::optional<std::int64_t> JsonBody::OptionalInteger(const char* name) const {
    auto found = _root.find(name);
    if (found == _root.end() || found->is_null())
        return std::nullopt;
    if (!found->is_number_integer())
        Refuse(std::string("\"") + name + "\" must be an integer.");
    // The parser keeps non-negative integers as unsigned, so 9223372036854775808, one above
    // INT64_MAX, passes the test above and would turn negative in the conversion below.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX)
        Refuse(std::string("\"") + name + "\" is out of range.");
    return found->get<std::int64_t>();
}

bool JsonBody::OptionalBool(const char* name, bool fallback) const {
    auto found = _root.find(name);
    if (found == _root.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        Refuse(std::string("\"") + name + "\" must be true or false.");
    return found->get<bool>();
}

std::map<std::string, std::int64_t> JsonBody::IntegerMap(const char* name) const {
    auto found = _root.find(name);
    if (found == _root.end() || !found->is_object())
        Refuse(std::string("\"") + name + "\" must be an object.");
    std::map<std::string, std::int64_t> values;
    for (auto it = found->begin(); it != found->end(); ++it) {
        // One bad value refuses the whole map: {"a": 1, "b": 2.0} fails on "b", because 2.0 is
        // parsed as floating point.
        if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX))
            Refuse("\"" + it.key() + "\" must be an integer.");
        values[Checked(it.key(), name)] = it->get<std::int64_t>();
    }
    return values;
}

std::map<std::string, std::string> JsonBody::TextMap(const char* name) const {
    auto found = _root.find(name);
    if (found == _root.end() || !found->is_object())
        Refuse(std::string("\"") + name + "\" must be an object.");
    std::map<std::string, std::string> values;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (!it->is_string())
            Refuse("\"" + it.key() + "\" must be a text.");
        // A NUL in a key is reported under the map's name, one in a value under its key.
        values[Checked(it.key(), name)] = Checked(it->get_ref<const std::string&>(), it.key());
    }
    return values;
}

std::vector<std::string> JsonBody::TextList(const char* name) const {
    auto found = _root.find(name);
    std::vector<std::string> values;
    // Absent, null and [] all give an empty list.
    if (found == _root.end() || found->is_null())
        return values;
    if (!found->is_array())
        Refuse(std::string("\"") + name + "\" must be a list.");
    for (const auto& item : *found) {
        if (!item.is_string())
            Refuse(std::string("\"") + name + "\" must hold texts.");
        values.push_back(Checked(item.get_ref<const std::string&>(), name));
    }
    return values;
}

}  // namespace Tavrin::Server
