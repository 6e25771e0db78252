#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rooms/name.h"
#include "table/property_writers.h"

namespace Tavrin {

// What a read gives in place of an absent value of type T.
template <class T>
using WireFallback = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

// A room property: its key on the wire, the type of its value and its writers.
template <class T>
struct RoomPropertyKey {
    using Value = T;
    Rooms::Name name;
    PropertyWriters writers;
};

// A player property: each client writes its own (the room service refuses the others).
template <class T>
struct PlayerPropertyKey {
    using Value = T;
    Rooms::Name name;
    WireFallback<T> absent;
};

}  // namespace Tavrin
