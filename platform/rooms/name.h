#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Rooms {

// A message name or property key with its hash worked out once (at compile time for literals
// and constants), so the maps searched on every message and property read compare integers.
struct Name {
    std::string_view text;
    std::uint64_t hash = 0;

    static constexpr std::uint64_t Hash(std::string_view name) {
        std::uint64_t value = 14695981039346656037ULL;  // FNV-1a
        for (char c : name)
            value = (value ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return value;
    }
    constexpr Name(const char* name) : text(name), hash(Hash(text)) {}
    constexpr Name(std::string_view name) : text(name), hash(Hash(text)) {}
    Name(const std::string& name) : text(name), hash(Hash(text)) {}
};

}  // namespace Rooms
