#pragma once
#include <cstdint>

namespace Tavrin {

// How far the multiplayer table has got with the room service; the HUD follows it.
enum class ConnectionState : std::int32_t { None = 0, Connecting = 1, Connected = 2, DisConnected = 3 };

}  // namespace Tavrin
