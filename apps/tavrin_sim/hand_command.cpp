#include "apps/tavrin_sim/hand_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <sstream>

#include "apps/tavrin_sim/card_notation.h"
#include "rules/jack_hand.h"
#include "rules/jack_hand_extensions.h"

namespace {

using Tavrin::Model::Card;
using Tavrin::Model::JackHand;

constexpr const char* CARD_HELP =
    "write a card as 2-10, J, Q, K or A followed by C, H, D or S, e.g. AS, 10H, KD";

struct BadInput {
    std::string message;
};

JackHand ParseHand(const std::vector<std::string>& words, const char* which) {
    if (words.empty())
        throw BadInput{std::string(which) + " has no cards"};
    std::vector<Card> cards;
    cards.reserve(words.size());
    for (const auto& word : words) {
        const auto card = CardNotation::Parse(word);
        if (!card)
            throw BadInput{"'" + word + "' is not a card (" + CARD_HELP + ")"};
        cards.push_back(*card);
    }
    return JackHand(cards);
}

// One request: a hand, or two hands joined by "vs".
std::string Answer(const std::vector<std::string>& words) {
    std::vector<std::string> left, right;
    bool versus = false;
    for (const auto& word : words) {
        if (word == "vs") {
            if (versus)
                throw BadInput{"'vs' may join only two hands"};
            versus = true;
        } else {
            (versus ? right : left).push_back(word);
        }
    }
    const JackHand first = ParseHand(left, versus ? "the hand before 'vs'" : "the hand");
    if (versus)
        return std::to_string(first.CompareTo(ParseHand(right, "the hand after 'vs'")));
    std::ostringstream line;
    line << first.AbsolutePoints() << ' ' << first.Points() << ' ' << ToString(first.HandType()) << ' '
         << Tavrin::Model::JackHandExtensions::Result(first);
    return line.str();
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

int HandCommand::Run(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    if (words.size() == 1 && words[0] == "-") {
        std::string line;
        for (long number = 1; std::getline(in, line); ++number) {
            try {
                out << Answer(SplitWords(line)) << '\n';
            } catch (const BadInput& bad) {
                out.flush();
                err << "tavrin-sim hand: line " << number << ": " << bad.message << '\n';
                return EXIT_BAD_INPUT;
            }
        }
        out.flush();
        return 0;
    }
    try {
        out << Answer(words) << '\n';
    } catch (const BadInput& bad) {
        err << "tavrin-sim hand: " << bad.message << '\n';
        return EXIT_BAD_INPUT;
    }
    return 0;
}

void HandCommand::Register(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand(
        "hand",
        "Value a hand (AS KH), compare two (AS KH vs KC AD), or read such lines from - (standard input)");
    auto words = std::make_shared<std::vector<std::string>>();
    command->add_option("cards", *words, "cards, 'vs', or - for standard input")->required();
    command->callback([words, &exitStatus] { exitStatus = Run(*words, std::cin, std::cout, std::cerr); });
}
