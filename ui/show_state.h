#pragma once
// Where a panel is between hidden and shown; the integer values are fixed.

#include <cstdint>

enum class ShowState : std::int32_t {
    ShowAnimation = 0,  // visible, show animation running
    Show = 1,           // fully shown
    HideAnimation = 2,  // still visible, hide animation running
    Hide = 3,           // hidden, its object inactive; the initial state
};
