#pragma once

namespace Tavrin::Art {

struct Image;

// Paints the banker marker that sits by the picture of whichever seat holds the bank. Stateless.
class MarkerPainter {
  public:
    static constexpr int SIZE = 44;  // the diameter at 1x

    static Image PaintBanker(int size);
};

}  // namespace Tavrin::Art
