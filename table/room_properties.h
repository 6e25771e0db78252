#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rooms/name.h"
#include "table/room_property_keys.h"
#include "table/wire_value.h"

namespace Engine {
class World;
}

namespace Rooms {
class RoomService;
}

namespace Tavrin {

// Typed access to the custom properties of the room a world's client is in, by the keys of
// RoomPropertyKeys: a key of another type does not compile. A read gives def when there is no
// room service, no room, no such key or a value of another kind (or, for an enumeration, out of
// its range); a write sends an unconditional update of that one key (last writer wins), and is
// dropped without a room service.
//
// The forms without a service use the room service of the world whose frame, scene load or Scope
// runs on this thread (Current); with no such world there is no service, as above.
class RoomProperties {
  public:
    template <class T>
    static T Get(const Rooms::RoomService* rooms, const RoomPropertyKey<T>& key, WireFallback<T> def = {}) {
        if constexpr (std::is_same_v<T, std::int32_t>) {
            return GetInt(rooms, key.name, def);
        } else if constexpr (std::is_same_v<T, float>) {
            return GetFloat(rooms, key.name, def);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return GetString(rooms, key.name, std::string(def));
        } else {
            static_assert(Engine::NamedEnum<T>, "room properties hold numbers, texts and enumerations");
            const int fallback = static_cast<int>(def);
            const auto value = WireValue<T>::Decode(std::int32_t{GetInt(rooms, key.name, fallback)});
            return value ? *value : def;
        }
    }

    template <class T, class V>
    requires WireCompatible<V, T>
    static void Set(Rooms::RoomService* rooms, const RoomPropertyKey<T>& key, const V& value) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            SetInt(rooms, key.name, value);
        else if constexpr (std::is_same_v<T, float>)
            SetFloat(rooms, key.name, value);
        else if constexpr (std::is_same_v<T, std::string> && std::is_same_v<V, std::string>)
            SetString(rooms, key.name, value);
        else if constexpr (std::is_same_v<T, std::string>)
            SetString(rooms, key.name, std::string(std::string_view(value)));
        else
            SetInt(rooms, key.name, static_cast<int>(value));
    }

    static int GetInt(const RoomPropertyKey<std::int32_t>& key, int def = 0) {
        return GetInt(Current(), key.name, def);
    }
    static float GetFloat(const RoomPropertyKey<float>& key, float def = 0) {
        return GetFloat(Current(), key.name, def);
    }
    static std::string GetString(const RoomPropertyKey<std::string>& key, const std::string& def = "") {
        return GetString(Current(), key.name, def);
    }
    static bool GetBool(const RoomPropertyKey<bool>& key, bool def = false) { return GetBool(key.name, def); }
    static void SetInt(const RoomPropertyKey<std::int32_t>& key, int val) {
        SetInt(Current(), key.name, val);
    }
    static void SetFloat(const RoomPropertyKey<float>& key, float val) { SetFloat(Current(), key.name, val); }
    static void SetString(const RoomPropertyKey<std::string>& key, const std::string& val) {
        SetString(Current(), key.name, val);
    }
    static void SetBool(const RoomPropertyKey<bool>& key, bool val) { SetBool(key.name, val); }

    // The world's room service, or none.
    static Rooms::RoomService* Of(const Engine::World& world);
    static Rooms::RoomService* Current();

  private:
    // By raw key: only through the typed forms above.
    static int GetInt(Rooms::Name key, int def = 0);
    static float GetFloat(Rooms::Name key, float def = 0);
    static std::string GetString(Rooms::Name key, const std::string& def = "");
    static bool GetBool(Rooms::Name key, bool def = false);
    static void SetInt(Rooms::Name key, int val);
    static void SetFloat(Rooms::Name key, float val);
    static void SetString(Rooms::Name key, const std::string& val);
    static void SetBool(Rooms::Name key, bool val);

    static int GetInt(const Rooms::RoomService* rooms, Rooms::Name key, int def = 0);
    static float GetFloat(const Rooms::RoomService* rooms, Rooms::Name key, float def = 0);
    static std::string GetString(const Rooms::RoomService* rooms, Rooms::Name key,
                                 const std::string& def = "");
    static void SetInt(Rooms::RoomService* rooms, Rooms::Name key, int val);
    static void SetFloat(Rooms::RoomService* rooms, Rooms::Name key, float val);
    static void SetString(Rooms::RoomService* rooms, Rooms::Name key, const std::string& val);
};

}  // namespace Tavrin
