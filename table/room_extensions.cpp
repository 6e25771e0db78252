/*
 * Reads and writes custom player properties through one pair of templates, in which the key fixes
 * the value's type, its wire encoding and what an absent value reads as. A read takes the player
 * to look at; a write takes only the service, because it goes to the local player.
 */
#include "table/room_extensions.h"

#include "platform/rooms/room_player.h"
#include "platform/rooms/room_service.h"
#include "table/room_property_keys.h"
#include "table/wire_value.h"

namespace Tavrin {

namespace {

using Keys = PlayerPropertyKeys;

template <class T>
T Read(const Rooms::RoomPlayer& player, const PlayerPropertyKey<T>& key) {
    auto found = player.CustomProperties.find(key.name.text);
    // The fallback of a text key is a string_view, hence the explicit conversion to T.
    if (found == player.CustomProperties.end())
        return T(key.absent);
    if (const auto value = WireValue<T>::Decode(found->second))
        return *value;
    // A value that does not decode as T reads like a missing one: such an ExpectedIndex gives -1.
    return T(key.absent);
}

template <class T, class V>
requires WireCompatible<V, T>
void WriteOwn(Rooms::RoomService& rooms, const PlayerPropertyKey<T>& key, const V& value) {
    rooms.SetLocalPlayerProperties({{std::string(key.name.text), WireValue<T>::Encode(value)}});
}

}  // namespace

int RoomExtensions::GetExpectedIndex(const Rooms::RoomPlayer& player) {
    return Read(player, Keys::ExpectedIndex);
}

void RoomExtensions::SetExpectedIndex(Rooms::RoomService& rooms, int index) {
    WriteOwn(rooms, Keys::ExpectedIndex, index);
}

std::string RoomExtensions::GetBackendId(const Rooms::RoomPlayer& player) {
    return Read(player, Keys::BackendId);
}

void RoomExtensions::SetBackendId(Rooms::RoomService& rooms, const std::string& id) {
    WriteOwn(rooms, Keys::BackendId, id);
}

}  // namespace Tavrin
