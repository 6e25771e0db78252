/*
 * Converts the chip count to and from the backend's text map, yielding zero chips for unusable
 * text.
 */
#include "backend/player_stats.h"

#include <charconv>

std::map<std::string, std::string> PlayerStats::ToDict() const {
    return {{COINS, std::to_string(_coins)}};
}

PlayerStats PlayerStats::FromDict(const std::map<std::string, std::string>& dict) {
    auto found = dict.find(COINS);
    if (found == dict.end())
        return PlayerStats();
    int coins = 0;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), coins);
    // Parsing stops at the first non-digit, so "12a" leaves end short and is rejected.
    if (error != std::errc() || end != text.data() + text.size())
        return PlayerStats();
    return PlayerStats(coins);
}
