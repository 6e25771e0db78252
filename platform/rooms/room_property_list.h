#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooms/name.h"
#include "platform/rooms/room_value.h"

namespace Rooms {

// The room properties a client holds, by key, compared by the key's hash first: the few keys of
// a table are read on every frame and message. Owned by a room service adapter.
class RoomPropertyList {
  public:
    const RoomValue* Find(Name key) const {
        for (const auto& property : _properties)
            if (property.hash == key.hash && property.key == key.text)
                return &property.value;
        return nullptr;
    }
    // Writes the key, replacing its earlier value.
    void Set(Name key, RoomValue value) {
        for (auto& property : _properties)
            if (property.hash == key.hash && property.key == key.text) {
                property.value = std::move(value);
                return;
            }
        _properties.push_back({key.hash, std::string(key.text), std::move(value)});
    }
    void Erase(Name key) {
        std::erase_if(_properties,
                      [&](const Property& held) { return held.hash == key.hash && held.key == key.text; });
    }
    void Clear() { _properties.clear(); }

  private:
    struct Property {
        std::uint64_t hash;
        std::string key;
        RoomValue value;
    };
    std::vector<Property> _properties;
};

}  // namespace Rooms
