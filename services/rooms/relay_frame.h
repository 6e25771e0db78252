#pragma once
// The relay's defensive reading of client frames (relay_protocol.h): every field is checked for
// its kind and size before use, so a malformed frame gives an error, never a throw or a crash.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/rooms/message_rate_limiter.h"

namespace Tavrin::Services::RelayFrame {

// Longer keys, names and texts than this are refused.
inline constexpr std::size_t MAX_TEXT = 128;

// Nesting deeper than the format ever needs, found before the parser sees the text.
bool TooDeep(std::string_view text);

// What the first checks of an incoming frame decided, the same for every frame service: the
// frame as a JSON object with an "op", or a refusal with its code and text that either ends the
// session (too large, over the rate) or is answered as an error (too deep, not such an object).
struct Admission {
    std::optional<nlohmann::json> message = {};
    bool ends = false;
    const char* code = "";
    std::string text = {};
};
Admission Admit(std::string_view frame, std::size_t maxBytes, MessageRateLimiter& limiter,
                std::int64_t nowMs);
// Admit in two steps, for a service that reads some frames without the parser: the checks of
// size and rate (a refusal has a code; a pass none), then the reading as a JSON object.
Admission Meter(std::string_view frame, std::size_t maxBytes, MessageRateLimiter& limiter,
                std::int64_t nowMs);
Admission Parse(std::string_view frame);
// A boolean, a text, a float or an integer that fits 32 bits.
bool IsValue(const nlohmann::json& value);
// A property table: short keys, values (IsValue), and null (a removal) where allowed.
bool ValidProps(const nlohmann::json& props, bool allowNull);
std::optional<std::string> Text(const nlohmann::json& message, const char* key, std::size_t limit = MAX_TEXT);
std::optional<int> Int(const nlohmann::json& message, const char* key);
bool Flag(const nlohmann::json& message, const char* key, bool fallback);
// Applies property changes: null removes a key.
void Merge(nlohmann::json& into, const nlohmann::json& changes);
std::size_t CountAfterMerge(const nlohmann::json& current, const nlohmann::json& changes);
// The text of a relay frame; texts that are not UTF-8 are mended rather than refused.
std::shared_ptr<const std::string> Serialise(const nlohmann::json& event);
// The "message" event every member receives, as Serialise would write it, without building the
// event first: it is the one frame a busy room sends most.
// `quotedName` and `args` are JSON texts (a string and a compact array).
std::shared_ptr<const std::string> MessageEvent(int from, int view, std::string_view quotedName,
                                                std::string_view args);

}  // namespace Tavrin::Services::RelayFrame
