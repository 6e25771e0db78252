#pragma once

#include <cstdint>

namespace Tavrin::Art {

struct Image;

// Paints casino chips seen from above (the flying pieces and bet piles) and stacks of them seen
// from the side (a seat's chips). Kinds run from the smallest denomination to the largest.
class ChipPainter {
  public:
    static constexpr int SIZE = 36;  // a chip's diameter at 1x
    static constexpr int KIND_COUNT = 6;
    static constexpr int MAX_STACK = 20;

    static std::int64_t Denomination(int kind);
    // The largest kind whose denomination is not above the amount (the smallest for less).
    static int KindForAmount(std::int64_t amount);

    // Throw std::invalid_argument for an unknown kind, a count outside [1, MAX_STACK] or a size
    // out of range.
    static Image PaintChip(int kind, int size);
    // A stack of `count` chips `size` wide; its height is StackHeight(count, size).
    static Image PaintStack(int kind, int count, int size);
    static int StackHeight(int count, int size);
};

}  // namespace Tavrin::Art
