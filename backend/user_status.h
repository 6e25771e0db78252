#pragma once

#include <cstdint>

namespace Game {

// Presence on the chat service; the numbers travel on the wire. There is no value 1.
enum class UserStatus : std::int32_t {
    Offline = 0,
    Available = 2,
    Playing = 3,
};

}  // namespace Game
