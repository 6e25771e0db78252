#pragma once

namespace Tavrin::Art {

struct Point {
    float x = 0;
    float y = 0;
};

// Where one seat view's pieces go, in the 1280x720 logical canvas.
struct SeatPlace {
    Point avatar;       // centre of the player's picture, on the rail
    Point cards;        // centre of the card fan (up to five cards)
    Point bet;          // the bet pile in front of the seat
    Point chips;        // the seat's own chip stack, where its pieces start and land
    Point catchTarget;  // where the banker's catch tile for this seat is placed
    Point nameplate;    // centre of the name and balance plate
};

// The table's fixed geometry, shared by the felt painter (which prints the seat places) and the
// seat views (which put their pieces on them). Seat 0 is the local player's, at the bottom; the
// others follow clockwise. Whichever seat holds the bank shows the banker marker; the dealt
// cards come from the deck place at the head of the table.
class TableLayout {
  public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;
    static constexpr int SEAT_COUNT = 5;
    static constexpr float CARD_STEP = 28;  // horizontal step between a seat's fanned cards at 1x

    // Throws std::out_of_range for an index outside [0, SEAT_COUNT).
    static const SeatPlace& Seat(int index);
    static Point Deck();
    static Point Centre();  // the table-state line
    // The position of card i (0-based) of a fan of `count` cards centred on the seat's card place.
    static Point CardPosition(int seat, int i, int count);

    // The table outline: a stadium with rounded ends; its rail's width; the felt inside.
    static constexpr float TABLE_LEFT = 56, TABLE_TOP = 40, TABLE_RIGHT = 1224, TABLE_BOTTOM = 612;
    static constexpr float RAIL = 30;
};

}  // namespace Tavrin::Art
