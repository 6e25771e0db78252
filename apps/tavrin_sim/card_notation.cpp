#include "apps/tavrin_sim/card_notation.h"

#include <cctype>

namespace {

constexpr std::string_view SUIT_LETTERS = "CHDS";

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::optional<int> ParseNumber(std::string_view number) {
    if (number.size() == 1) {
        switch (Upper(number[0])) {
            case 'J':
                return 11;
            case 'Q':
                return 12;
            case 'K':
                return 13;
            case 'A':
                return 14;
        }
        if (number[0] >= '2' && number[0] <= '9')
            return number[0] - '0';
        return std::nullopt;
    }
    if (number == "10")
        return 10;
    return std::nullopt;
}

}  // namespace

std::optional<Tavrin::Model::Card> CardNotation::Parse(std::string_view text) {
    if (text.size() < 2 || text.size() > 3)
        return std::nullopt;
    const auto suit = SUIT_LETTERS.find(Upper(text.back()));
    if (suit == std::string_view::npos)
        return std::nullopt;
    const auto rank = ParseNumber(text.substr(0, text.size() - 1));
    if (!rank)
        return std::nullopt;
    return Tavrin::Model::Card(static_cast<Tavrin::Model::CardSuit>(suit),
                               static_cast<Tavrin::Model::CardRank>(*rank));
}

std::string CardNotation::Format(const Tavrin::Model::Card& card) {
    return card.NumberString() + SUIT_LETTERS[static_cast<std::size_t>(card.Suit())];
}
