/*
 * Converts room values to JSON and back, singly, as property tables and as message arguments. The
 * JSON type alone carries a value's kind, so both directions must agree on it. Reading yields
 * nothing for other types, and a table drops such entries.
 */
#include "platform/rooms/room_value_json.h"

#include <cstdint>
#include <limits>

namespace Rooms::RoomValueJson {

using nlohmann::json;

json ToJson(const RoomValue& value) {
    return std::visit(
        [](const auto& held) -> json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, float>)
                return static_cast<double>(held);  // a fraction marks it a float on the wire
            else
                return held;
        },
        value);
}

json ToJson(const RoomHashtable& table) {
    // An empty table must become {}; a default json would be null.
    json object = json::object();
    for (const auto& [key, value] : table)
        object[key] = ToJson(value);
    return object;
}

json ToJson(RoomArgsView args) {
    json array = json::array();
    for (const RoomValue& value : args)
        array.push_back(ToJson(value));
    return array;
}

std::optional<RoomValue> FromJson(const json& value) {
    if (value.is_boolean())
        return RoomValue(value.get<bool>());
    // 2.0 comes back as a float, 2 as an int32.
    if (value.is_number_float())
        return RoomValue(static_cast<float>(value.get<double>()));
    if (value.is_number_integer()) {
        // Kept in 64 bits for the range check, before narrowing could change the number:
        // 3000000000 gives nullopt.
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return RoomValue(static_cast<std::int32_t>(number));
    }
    if (value.is_string())
        return RoomValue(value.get<std::string>());
    return std::nullopt;
}

// A non-object gives an empty table; a null or nested value loses only its own key.
RoomHashtable TableFromJson(const json& object) {
    RoomHashtable table;
    if (object.is_object())
        for (const auto& [key, value] : object.items())
            if (auto converted = FromJson(value))
                table[key] = std::move(*converted);
    return table;
}

}  // namespace Rooms::RoomValueJson
