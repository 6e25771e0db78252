/*
 * Turns a settlement result into its text form and back, trying the compact reader before the
 * general JSON one.
 */
#include "table/bet_result.h"

#include "platform/engine/json_utility.h"
#include "table/wire_forms.h"

namespace Tavrin {

std::string BetResult::ToJson() const {
    return WireForms::BetResultJson(*this);
}

std::optional<BetResult> BetResult::TryFromJson(std::string_view text) {
    auto value = WireForms::ReadCompactBetResult(text);
    if (!value)
        value = Engine::JsonUtility::TryFromJson<BetResult>(text);
    if (!value)
        return std::nullopt;
    // Either reader can give a number outside the enumerations, such as resultMethod 9.
    if (!Engine::IsNamed(value->result) || !Engine::IsNamed(value->resultMethod))
        return std::nullopt;
    return value;
}

}  // namespace Tavrin
