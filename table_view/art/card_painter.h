#pragma once

namespace Tavrin::Art {

struct Image;

// Paints the 52 card faces and the card back at any pixel size. Rank and suit are the card
// rules' enumeration values (card_codes.h). Stateless; the picture cache calls it once per size.
class CardPainter {
  public:
    // The card's size at 1x in the 1280x720 logical canvas.
    static constexpr int WIDTH = 80;
    static constexpr int HEIGHT = 112;

    // Throws std::invalid_argument for an unknown rank or suit or a size out of range.
    static Image PaintFace(int rank, int suit, int width, int height);
    static Image PaintBack(int width, int height);
    // A soft shadow for a card of the given size, ShadowMargin(width) larger on every side;
    // drawn under the card, offset a little downwards, it lifts the card off the felt.
    static Image PaintShadow(int width, int height);
    static int ShadowMargin(int width);
};

}  // namespace Tavrin::Art
