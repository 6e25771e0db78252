/*
 * Converts a seat's card list to and from JSON text, keeping empty text apart from a list that
 * holds no cards.
 */
#include "rules/cards.h"

#include "platform/engine/json_utility.h"

namespace Tavrin {

std::string Cards::ToJson() const {
    return Engine::JsonUtility::ToJson(*this);
}

Cards Cards::FromJson(std::string_view text) {
    return Engine::JsonUtility::FromJson<Cards>(text);
}

std::optional<Cards> Cards::FromJsonOrAbsent(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return FromJson(text);
}

}  // namespace Tavrin
