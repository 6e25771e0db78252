#pragma once
// Small helpers shared by the whole game.

#include <cstddef>
#include <iterator>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/engine/invalid_operation.h"

namespace CodeExtensions {

// Chip text: "2.5 M" from a million up, "1.5 K" from a thousand up, else the plain number
// (negative values included). Always a point as decimal separator.
std::string ToShortString(int value);

// An index in [0, count) from the given generator (a world's, for game code).
int RandomIndex(int count, Engine::Random& random);

// One element, each equally likely. An empty sequence is a programming error.
template <class Sequence>
auto GetRandom(const Sequence& sequence, Engine::Random& random) {
    const auto count = static_cast<int>(std::size(sequence));
    if (count == 0)
        throw Engine::InvalidOperation();
    return *std::next(std::begin(sequence), RandomIndex(count, random));
}

template <class Sequence, class Action>
void ForEach(Sequence&& sequence, Action&& action) {
    for (auto&& item : sequence)
        action(item);
}

}  // namespace CodeExtensions
