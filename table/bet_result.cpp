#include "table/bet_result.h"

#include "platform/engine/json_utility.h"
#include "table/wire_forms.h"

namespace Tavrin {

std::string_view ToString(BetResultMethod method) {
    switch (method) {
        case BetResultMethod::None:
            return "None";
        case BetResultMethod::LowPoints:
            return "LowPoints";
        case BetResultMethod::Compare:
            return "Compare";
        case BetResultMethod::Boomed:
            return "Boomed";
        case BetResultMethod::TimeOut:
            return "TimeOut";
        case BetResultMethod::Disconnect:
            return "Disconnect";
    }
    return "?";
}

std::string BetResult::ToJson() const {
    return WireForms::BetResultJson(*this);
}

std::optional<BetResult> BetResult::TryFromJson(std::string_view text) {
    auto value = WireForms::ReadCompactBetResult(text);
    if (!value)
        value = Engine::JsonUtility::TryFromJson<BetResult>(text);
    if (!value)
        return std::nullopt;
    const auto result = static_cast<int>(value->result);
    const auto method = static_cast<int>(value->resultMethod);
    if (result < 0 || result > 2 || method < 0 || method > 5)
        return std::nullopt;
    return value;
}

}  // namespace Tavrin
