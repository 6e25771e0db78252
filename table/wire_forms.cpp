/*
 * Writes small values as compact JSON by appending to one string, and parses one of those forms
 * back. The writers share Append for numbers and AppendCard for cards. The reader works on a view
 * that Expect and ReadField shorten from the front, so the pieces must come in the written order
 * with no spaces between them.
 */
#include "table/wire_forms.h"

#include <charconv>

#include "rules/cards.h"
#include "table/bet_result.h"
#include "table/player_and_bets.h"

namespace Tavrin {

namespace {

void Append(std::string& out, long long value) {
    // The longest value takes 20 characters (a sign and 19 digits), so to_chars cannot run out of
    // room.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void AppendCard(std::string& out, const Model::Card& card) {
    out += "{\"_rank\":";
    Append(out, static_cast<int>(card.Rank()));
    out += ",\"_suit\":";
    Append(out, static_cast<int>(card.Suit()));
    out += '}';
}

// Reads `"key":<int>` at the front of text and moves past it.
bool ReadField(std::string_view& text, std::string_view key, int& value) {
    // The 3 counts two quotes and the colon: "chips" needs 8 characters. Testing the size first
    // keeps the indexes below in range.
    if (text.size() < key.size() + 3 || text[0] != '"' || text.substr(1, key.size()) != key ||
        text[key.size() + 1] != '"' || text[key.size() + 2] != ':')
        return false;
    text.remove_prefix(key.size() + 3);
    // Takes a leading minus but no plus or space; a number too big for an int is an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{})
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool Expect(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string WireForms::CardJson(const Model::Card& card) {
    std::string out;
    out.reserve(24);
    AppendCard(out, card);
    return out;
}

std::string WireForms::CardsJson(const Cards& cards) {
    std::string out;
    // A full card such as {"_rank":12,"_suit":3} has 22 characters, so 24 leaves room for its
    // comma.
    out.reserve(12 + 24 * cards.size());
    out += "{\"_cards\":[";
    bool first = true;
    for (const auto& card : cards) {
        if (!first)
            out += ',';
        first = false;
        AppendCard(out, card);
    }
    out += "]}";
    return out;
}

std::string WireForms::BetResultJson(const BetResult& result) {
    std::string out;
    out.reserve(48);
    out += "{\"result\":";
    Append(out, static_cast<int>(result.result));
    out += ",\"chips\":";
    Append(out, result.chips);
    out += ",\"resultMethod\":";
    Append(out, static_cast<int>(result.resultMethod));
    out += '}';
    return out;
}

std::string WireForms::PlayerAndBetsJson(const PlayerAndBets& bets) {
    std::string out;
    out.reserve(24 + 32 * bets.Count());
    out += "{\"_playerAndBets\":[";
    bool first = true;
    for (const auto& entry : bets.Entries()) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"playerId\":";
        Append(out, entry.playerId);
        out += ",\"bet\":";
        Append(out, entry.bet);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<BetResult> WireForms::ReadCompactBetResult(std::string_view text) {
    int result = 0, chips = 0, method = 0;
    // Stops at the first piece that differs; the last test refuses text after the closing brace.
    if (!Expect(text, '{') || !ReadField(text, "result", result) || !Expect(text, ',') ||
        !ReadField(text, "chips", chips) || !Expect(text, ',') || !ReadField(text, "resultMethod", method) ||
        !Expect(text, '}') || !text.empty())
        return std::nullopt;
    return BetResult{static_cast<Tavrin::Result>(result), chips, static_cast<BetResultMethod>(method)};
}

}  // namespace Tavrin
