#pragma once
#include <string>
#include <string_view>

namespace Rooms {
class RoomService;
}

namespace Tavrin {

// Typed access to the custom properties of the room the current world's client is in. A read
// gives def when there is no room service, no room, no such key or a value of another kind; a
// write sends an unconditional update of that one key (last writer wins).
class RoomProperties {
public:
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, const std::string& def = "");
    static bool GetBool(std::string_view key, bool def = false);
    static void SetInt(std::string_view key, int val);
    static void SetFloat(std::string_view key, float val);
    static void SetString(std::string_view key, const std::string& val);
    static void SetBool(std::string_view key, bool val);

    // The same on a given service (for code that keeps its own reference).
    static int GetInt(const Rooms::RoomService* rooms, std::string_view key, int def = 0);
    static float GetFloat(const Rooms::RoomService* rooms, std::string_view key, float def = 0);
    static std::string GetString(const Rooms::RoomService* rooms, std::string_view key, const std::string& def = "");
    static void SetInt(Rooms::RoomService* rooms, std::string_view key, int val);
    static void SetFloat(Rooms::RoomService* rooms, std::string_view key, float val);
    static void SetString(Rooms::RoomService* rooms, std::string_view key, const std::string& val);

    static Rooms::RoomService* Current();
};

}  // namespace Tavrin
