#pragma once
// The values that travel through the room network service: custom property values and the
// arguments of named messages. Only these four kinds exist on the wire, so every receiver can
// check what it was sent before it uses it.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace Rooms {

using RoomValue = std::variant<bool, std::int32_t, float, std::string>;
using RoomArgs = std::vector<RoomValue>;
// The arguments of one message as a receiver sees them.
using RoomArgsView = std::span<const RoomValue>;
using RoomHashtable = std::map<std::string, RoomValue, std::less<>>;

}  // namespace Rooms
