// The card rules: valuing a hand, comparing two hands, building and shuffling a deck.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/random.h"
#include "rules/deck.h"
#include "rules/jack_hand.h"

namespace {

using Tavrin::Model::Card;
using Tavrin::Model::Deck;
using Tavrin::Model::JackHand;

// Hands of one to five cards dealt from shuffled decks, as a round would see them.
std::vector<JackHand> DealtHands(int count) {
    Engine::Random random(7);
    std::vector<JackHand> hands;
    while (static_cast<int>(hands.size()) < count) {
        const auto deck = Deck::Shuffled(random);
        const int n = random.Range(1, 6);
        hands.emplace_back(std::vector<Card>(deck.begin(), deck.begin() + n));
    }
    return hands;
}

void EvaluateHand(benchmark::State& state) {
    const auto hands = DealtHands(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const JackHand& hand = hands[i++ & 1023];
        benchmark::DoNotOptimize(hand.Points());
        benchmark::DoNotOptimize(hand.HandType());
    }
}
BENCHMARK(EvaluateHand);

void CompareHands(benchmark::State& state) {
    const auto hands = DealtHands(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hands[i & 1023].CompareTo(hands[(i * 7 + 3) & 1023]));
        ++i;
    }
}
BENCHMARK(CompareHands);

// Building the hand from a seat's cards is part of every evaluation in a round.
void BuildAndEvaluateHand(benchmark::State& state) {
    const std::vector<Card> cards = Deck::Ordered();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = cards.begin() + static_cast<long>(i++ % 40);
        const JackHand hand(std::vector<Card>(start, start + 3));
        benchmark::DoNotOptimize(hand.Points());
    }
}
BENCHMARK(BuildAndEvaluateHand);

void BuildAndShuffleDeck(benchmark::State& state) {
    Engine::Random random(11);
    for (auto _ : state)
        benchmark::DoNotOptimize(Deck::Shuffled(random));
}
BENCHMARK(BuildAndShuffleDeck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
