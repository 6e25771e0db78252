#pragma once
// Chip counts as the menus write them: in full with thousands separators ("12,500") where the
// player reads their own wallet.

#include <string>

namespace Menu {

class ChipText {
  public:
    static std::string Full(long long chips);
};

}  // namespace Menu
