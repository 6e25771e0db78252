#pragma once

#include <cstdint>

// How the player logged in; stored as its number in the preference "LastLogInMethod".
enum class LoginMethod : std::int32_t {
    None = 0,
    Guest = 1,
    Social = 2,
    Email = 3,
};
