/*
 * Reads and writes room properties by raw key, beneath the typed forms of the header. Each
 * accessor ends in the local Read or Write, which accept a null service, so callers need no check
 * of their own. The forms without a service look it up again at each call and keep nothing, so
 * they follow whichever world is current on the thread.
 */
#include "table/room_properties.h"

#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"

namespace Tavrin {

namespace {

// T has to be the exact type held in the RoomValue, as get_if converts nothing: a float 2.0 stored
// under a key read as an integer gives def, not 2.
template <class T>
T Read(const Rooms::RoomService* rooms, Rooms::Name key, T def) {
    if (!rooms)
        return def;
    const Rooms::RoomValue* value = rooms->FindRoomProperty(key);
    if (!value)
        return def;
    if (auto* typed = std::get_if<T>(value))
        return *typed;
    return def;
}

// The value is the function's own and is moved on, so a caller's string stays intact.
void Write(Rooms::RoomService* rooms, Rooms::Name key, Rooms::RoomValue value) {
    if (rooms)
        rooms->SetRoomProperty(key, std::move(value));
}

}  // namespace

Rooms::RoomService* RoomProperties::Of(const Engine::World& world) {
    return world.GetService<Rooms::RoomService>();
}

// Null when no world is current, which turns reads into def and drops writes instead of throwing.
Rooms::RoomService* RoomProperties::Current() {
    const Engine::World* world = Engine::World::Current();
    return world ? Of(*world) : nullptr;
}

int RoomProperties::GetInt(const Rooms::RoomService* rooms, Rooms::Name key, int def) {
    return Read<std::int32_t>(rooms, key, def);
}
float RoomProperties::GetFloat(const Rooms::RoomService* rooms, Rooms::Name key, float def) {
    return Read<float>(rooms, key, def);
}
std::string RoomProperties::GetString(const Rooms::RoomService* rooms, Rooms::Name key,
                                      const std::string& def) {
    return Read<std::string>(rooms, key, def);
}
void RoomProperties::SetInt(Rooms::RoomService* rooms, Rooms::Name key, int val) {
    // The braces make this fail to compile, not truncate, on a platform whose int is wider than 32
    // bits.
    Write(rooms, key, std::int32_t{val});
}
void RoomProperties::SetFloat(Rooms::RoomService* rooms, Rooms::Name key, float val) {
    Write(rooms, key, val);
}
void RoomProperties::SetString(Rooms::RoomService* rooms, Rooms::Name key, const std::string& val) {
    Write(rooms, key, val);
}

int RoomProperties::GetInt(Rooms::Name key, int def) {
    return GetInt(Current(), key, def);
}
float RoomProperties::GetFloat(Rooms::Name key, float def) {
    return GetFloat(Current(), key, def);
}
std::string RoomProperties::GetString(Rooms::Name key, const std::string& def) {
    return GetString(Current(), key, def);
}
// The bool forms have no overload that takes a service, so they go straight to Read and Write. A
// stored integer 1 does not count as true; it gives def.
bool RoomProperties::GetBool(Rooms::Name key, bool def) {
    return Read<bool>(Current(), key, def);
}
void RoomProperties::SetInt(Rooms::Name key, int val) {
    SetInt(Current(), key, val);
}
void RoomProperties::SetFloat(Rooms::Name key, float val) {
    SetFloat(Current(), key, val);
}
void RoomProperties::SetString(Rooms::Name key, const std::string& val) {
    SetString(Current(), key, val);
}
void RoomProperties::SetBool(Rooms::Name key, bool val) {
    Write(Current(), key, val);
}

}  // namespace Tavrin
