#include "table/room_extensions.h"

#include "platform/rooms/room_player.h"
#include "platform/rooms/room_service.h"
#include "table/room_property_keys.h"

namespace Tavrin {

int RoomExtensions::GetExpectedIndex(const Rooms::RoomPlayer& player) {
    auto found = player.CustomProperties.find(std::string(PlayerPropertyKeys::ExpectedIndex.text));
    if (found == player.CustomProperties.end())
        return -1;
    if (auto* value = std::get_if<std::int32_t>(&found->second))
        return *value;
    return -1;
}

void RoomExtensions::SetExpectedIndex(Rooms::RoomService& rooms, int index) {
    rooms.SetLocalPlayerProperties(
        {{std::string(PlayerPropertyKeys::ExpectedIndex.text), std::int32_t{index}}});
}

std::string RoomExtensions::GetBackendId(const Rooms::RoomPlayer& player) {
    auto found = player.CustomProperties.find(std::string(PlayerPropertyKeys::BackendId.text));
    if (found == player.CustomProperties.end())
        return "1";
    if (auto* value = std::get_if<std::string>(&found->second))
        return *value;
    return "1";
}

void RoomExtensions::SetBackendId(Rooms::RoomService& rooms, const std::string& id) {
    rooms.SetLocalPlayerProperties({{std::string(PlayerPropertyKeys::BackendId.text), id}});
}

}  // namespace Tavrin
