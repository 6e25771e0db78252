#pragma once
#include <optional>
#include <string>

#include "platform/engine/json_fields.h"

namespace Tavrin {

// The table to open, kept across the switch to the table scene. Always copied whole.
struct LoadGameData {
    bool MultiPlayer = false;
    // The table kind's id (title data "RoomInfos").
    std::string RoomInfoId;
    // Multiplayer only: one particular room to join (an accepted invitation), else empty.
    std::string ExpectRoomId = {};
    // Multiplayer only: the real seat index an invitation offered.
    std::optional<int> ExpectIndex = std::nullopt;

    bool operator==(const LoadGameData&) const = default;
    TAVRIN_JSON_FIELDS(MultiPlayer, RoomInfoId, ExpectRoomId, ExpectIndex)
};

}  // namespace Tavrin
