#pragma once
// Seedable random numbers, one generator per world, with the same sequence on every platform
// for the same seed (no library distributions, whose output differs between implementations).

#include <cstdint>

namespace Engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x7a5c1e2b9d3f4a61ULL) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t Next();

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float Value();

  private:
    std::uint64_t _state[4];
};

}  // namespace Engine
