#pragma once
#include <cstdint>
#include <string_view>

namespace Tavrin {

// How a result came about.
enum class BetResultMethod : std::int32_t {
    None = 0,  // the winners' own result when several players win at once
    LowPoints = 1,
    Compare = 2,
    Boomed = 3,
    TimeOut = 4,
    Disconnect = 5,
};

// The enumeration name; "?" outside it.
std::string_view ToString(BetResultMethod method);

}  // namespace Tavrin
