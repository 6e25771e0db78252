#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/json_fields.h"
#include "table/bet_result_method.h"
#include "table/result.h"

namespace Tavrin {

// One side's result of a settlement, as told to a seat. chips is the bet it concerns for a win
// or a push, 0 for a loss. JSON form: {"result":0,"chips":500,"resultMethod":2}.
struct BetResult {
    Tavrin::Result result = Tavrin::Result::Win;
    int chips = 0;
    BetResultMethod resultMethod = BetResultMethod::None;

    bool operator==(const BetResult&) const = default;
    std::string ToJson() const;
    // None for malformed text or values outside the enumerations.
    static std::optional<BetResult> TryFromJson(std::string_view text);

    TAVRIN_JSON_FIELDS(result, chips, resultMethod)
};

}  // namespace Tavrin
