/*
 * Names each hand kind with its enumerator's own spelling, and falls back to "?" for other
 * numbers.
 */
#include "rules/hand_type.h"

namespace Tavrin::Model {

std::string_view ToString(HandType type) {
    switch (type) {
        case HandType::Normal:
            return "Normal";
        case HandType::FiveHigher:
            return "FiveHigher";
        case HandType::SpecialTwoCard:
            return "SpecialTwoCard";
    }
    return "?";
}

}  // namespace Tavrin::Model
