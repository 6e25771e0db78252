#include "rules/cards.h"

namespace Tavrin {

std::optional<Cards> Cards::FromJsonOrAbsent(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return FromJson(text);
}

}  // namespace Tavrin
