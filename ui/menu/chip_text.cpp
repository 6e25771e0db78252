/*
 * Formats a chip count in decimal with a comma between groups of three digits.
 */
#include "ui/menu/chip_text.h"

namespace Menu {

std::string ChipText::Full(long long chips) {
    const bool negative = chips < 0;
    std::string digits = std::to_string(negative ? -chips : chips);
    // Works from the right so earlier positions stay valid: 1234567 gets commas at 4 and then 1,
    // giving 1,234,567. A three-digit number starts at 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return negative ? "-" + digits : digits;
}

}  // namespace Menu
