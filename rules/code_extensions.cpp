#include "rules/code_extensions.h"

#include <charconv>

#include "platform/engine/random.h"

namespace CodeExtensions {

namespace {

// The quotient in 32-bit floating point, up to 7 significant digits, no trailing zeros.
std::string Quotient(int value, float divisor, const char* unit) {
    const float quotient = static_cast<float>(value) / divisor;
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, quotient, std::chars_format::general, 7);
    return std::string(buffer, result.ptr) + unit;
}

}  // namespace

std::string ToShortString(int value) {
    if (value >= 1000000)
        return Quotient(value, 1000000.0f, " M");
    if (value < 1000)
        return std::to_string(value);
    return Quotient(value, 1000.0f, " K");
}

int RandomIndex(int count, Engine::Random& random) {
    return random.Range(0, count);
}

}  // namespace CodeExtensions
