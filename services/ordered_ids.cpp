#include "services/ordered_ids.h"

#include <sodium.h>

#include <chrono>

namespace Tavrin::Services {

namespace {
constexpr int RANDOM_BITS = 20;
}

std::uint64_t OrderedIds::Next() {
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    std::uint64_t drawn =
        (static_cast<std::uint64_t>(now) << RANDOM_BITS) | (randombytes_random() & ((1u << RANDOM_BITS) - 1));
    std::uint64_t last = _last.load(std::memory_order_relaxed);
    std::uint64_t next = 0;
    do {
        // The clock may step back, or many keys fall in one millisecond: the next key is then
        // the one after the last.
        next = drawn > last ? drawn : last + 1;
    } while (!_last.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}

std::string OrderedIds::NextHex(bool upperCase) {
    static constexpr char LOWER[] = "0123456789abcdef";
    static constexpr char UPPER[] = "0123456789ABCDEF";
    const char* digits = upperCase ? UPPER : LOWER;
    std::uint64_t value = Next();
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xf];
    return text;
}

}  // namespace Tavrin::Services
