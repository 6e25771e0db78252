/*
 * Turns client text into checked JSON and events back into text. Admit runs the cheap checks
 * first: size, then rate, then nesting, and only then the parser. The field readers answer a
 * missing or wrongly typed field with an empty optional or a fallback, which leaves the reply to
 * the caller. Serialise and MessageEvent return shared constant text, so one frame can be queued
 * for many sessions without copying.
 */
#include "services/rooms/relay_frame.h"

#include <charconv>
#include <limits>

#include "services/rooms/relay_protocol.h"

namespace Tavrin::Services::RelayFrame {

using nlohmann::json;

// Scans once without allocating. Brackets inside strings are skipped, so {"a":"[[["} has depth 1.
bool TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash uses up the character after it, so \" stays inside the string while \\"
            // closes it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 8, the eighth open bracket passes and the ninth is refused.
            if (++depth > RelayProtocol::MAX_DEPTH)
                return true;
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below zero, which does no harm: the parser stops at the
            // first one.
            --depth;
        }
    }
    return false;
}

Admission Meter(std::string_view frame, std::size_t maxBytes, MessageRateLimiter& limiter,
                std::int64_t nowMs) {
    // An oversized frame is refused before it takes a token from the limiter.
    if (frame.size() > maxBytes)
        return {{},
                true,
                RelayProtocol::MESSAGE_TOO_LARGE,
                "A message may hold at most " + std::to_string(maxBytes) + " bytes"};
    if (!limiter.Take(nowMs))
        return {{}, true, RelayProtocol::RATE_LIMITED, "Too many messages"};
    return {};
}

Admission Parse(std::string_view frame) {
    if (TooDeep(frame))
        return {{}, false, "BadMessage", "The message is nested too deeply"};
    // The `false` makes a syntax error return a discarded value instead of throwing.
    json message = json::parse(frame, nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("op") ||
        !message["op"].is_string())
        return {{}, false, "BadMessage", "A message is a JSON object with an \"op\""};
    return {std::move(message)};
}

Admission Admit(std::string_view frame, std::size_t maxBytes, MessageRateLimiter& limiter,
                std::int64_t nowMs) {
    Admission metered = Meter(frame, maxBytes, limiter, nowMs);
    // `code` is never null here; an empty text means that the frame passed.
    return *metered.code ? metered : Parse(frame);
}

bool IsValue(const json& value) {
    if (value.is_boolean() || value.is_number_float())
        return true;
    if (value.is_string())
        return true;
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<std::int32_t>::min() &&
               number <= std::numeric_limits<std::int32_t>::max();
    }
    // Null, arrays and nested objects end up here; ValidProps lets null through separately.
    return false;
}

bool ValidProps(const json& props, bool allowNull) {
    if (!props.is_object())
        return false;
    for (const auto& [key, value] : props.items())
        if (key.empty() || key.size() > MAX_TEXT || !(IsValue(value) || (allowNull && value.is_null())))
            return false;
    return true;
}

std::optional<std::string> Text(const json& message, const char* key, std::size_t limit) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_string())
        return std::nullopt;
    auto text = found->get<std::string>();
    // The limit counts bytes, so 128 allows only 64 two-byte letters.
    if (text.size() > limit)
        return std::nullopt;
    return text;
}

std::optional<int> Int(const json& message, const char* key) {
    auto found = message.find(key);
    // A number written as 3.0 is a float to the parser and gives nothing.
    if (found == message.end() || !found->is_number_integer())
        return std::nullopt;
    const auto number = found->get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

bool Flag(const json& message, const char* key, bool fallback) {
    auto found = message.find(key);
    // A value of another kind counts as missing: "keep":1 yields the fallback.
    return found != message.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// Merges the top level only: a nested value is replaced whole. Removing an absent key does
// nothing.
void Merge(json& into, const json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            into.erase(key);
        else
            into[key] = value;
    }
}

// Lets a caller test a size limit before Merge changes anything. With {a, b} held, the changes {a:
// null, c: 1, d: null} give 2 - 1 + 1 = 2.
std::size_t CountAfterMerge(const json& current, const json& changes) {
    std::size_t count = current.size();
    for (const auto& [key, value] : changes.items()) {
        const bool present = current.contains(key);
        if (value.is_null() && present)
            --count;
        else if (!value.is_null() && !present)
            ++count;
    }
    return count;
}

std::shared_ptr<const std::string> Serialise(const json& event) {
    // By default dump throws on invalid UTF-8; `replace` writes the replacement character instead.
    return std::make_shared<const std::string>(event.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::shared_ptr<const std::string> MessageEvent(int from, int view, std::string_view quotedName,
                                                std::string_view args) {
    // Keys in the order the library writes an object's: by name.
    constexpr std::string_view ARGS = R"({"args":)", FROM = R"(,"ev":"message","from":)",
                               NAME = R"(,"name":)", VIEW = R"(,"view":)";
    // The longest 32-bit number, -2147483648, takes 11 characters, so to_chars cannot run out of
    // room.
    char fromText[16], viewText[16];
    const auto fromEnd = std::to_chars(fromText, fromText + sizeof fromText, from).ptr;
    const auto viewEnd = std::to_chars(viewText, viewText + sizeof viewText, view).ptr;
    auto text = std::make_shared<std::string>();
    text->reserve(ARGS.size() + args.size() + FROM.size() + (fromEnd - fromText) + NAME.size() +
                  quotedName.size() + VIEW.size() + (viewEnd - viewText) + 1);
    // From 2, view 1001, name "Hit" and args [5] give
    // {"args":[5],"ev":"message","from":2,"name":"Hit","view":1001}. Both texts go in unescaped,
    // so they must already be valid JSON.
    text->append(ARGS).append(args).append(FROM).append(fromText, fromEnd).append(NAME);
    text->append(quotedName).append(VIEW).append(viewText, viewEnd).push_back('}');
    return text;
}

}  // namespace Tavrin::Services::RelayFrame
