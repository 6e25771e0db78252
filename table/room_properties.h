#pragma once
#include <string>
#include <string_view>

#include "platform/rooms/name.h"

namespace Engine {
class World;
}

namespace Rooms {
class RoomService;
}

namespace Tavrin {

// Typed access to the custom properties of the room a world's client is in. A read gives def
// when there is no room service, no room, no such key or a value of another kind; a write sends
// an unconditional update of that one key (last writer wins), and is dropped without a room
// service.
//
// The forms without a service use the room service of the world whose frame, scene load or Scope
// runs on this thread (Current); with no such world there is no service, as above.
class RoomProperties {
  public:
    static int GetInt(Rooms::Name key, int def = 0);
    static float GetFloat(Rooms::Name key, float def = 0);
    static std::string GetString(Rooms::Name key, const std::string& def = "");
    static bool GetBool(Rooms::Name key, bool def = false);
    static void SetInt(Rooms::Name key, int val);
    static void SetFloat(Rooms::Name key, float val);
    static void SetString(Rooms::Name key, const std::string& val);
    static void SetBool(Rooms::Name key, bool val);

    // The same on a given service (for code that keeps its own reference).
    static int GetInt(const Rooms::RoomService* rooms, Rooms::Name key, int def = 0);
    static float GetFloat(const Rooms::RoomService* rooms, Rooms::Name key, float def = 0);
    static std::string GetString(const Rooms::RoomService* rooms, Rooms::Name key,
                                 const std::string& def = "");
    static void SetInt(Rooms::RoomService* rooms, Rooms::Name key, int val);
    static void SetFloat(Rooms::RoomService* rooms, Rooms::Name key, float val);
    static void SetString(Rooms::RoomService* rooms, Rooms::Name key, const std::string& val);

    // The world's room service, or none.
    static Rooms::RoomService* Of(const Engine::World& world);
    static Rooms::RoomService* Current();
};

}  // namespace Tavrin
