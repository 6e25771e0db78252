#pragma once
// Room values on the relay's wire: a float always travels with a fraction, so the receiver can
// tell it from an integer; a value of no known kind reads as none.

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/rooms/room_value.h"

namespace Rooms::RoomValueJson {

nlohmann::json ToJson(const RoomValue& value);
nlohmann::json ToJson(const RoomHashtable& table);
nlohmann::json ToJson(RoomArgsView args);
std::optional<RoomValue> FromJson(const nlohmann::json& value);
// The entries whose values are of a known kind.
RoomHashtable TableFromJson(const nlohmann::json& object);

}  // namespace Rooms::RoomValueJson
