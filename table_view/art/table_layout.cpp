/*
 * Keeps the table's coordinates as constants and computes only the card positions within a fan.
 * CardPosition looks its seat up through Seat, so it throws for the same bad indexes.
 */
#include "table_view/art/table_layout.h"

#include <stdexcept>
#include <string>

namespace Tavrin::Art {
namespace {

// Columns must follow SeatPlace's member order. Seats 1 and 4, like 2 and 3, mirror each other
// about x = 640.
const SeatPlace SEATS[TableLayout::SEAT_COUNT] = {
    // avatar      cards        bet          chips        catch        nameplate
    {{640, 626}, {640, 486}, {640, 382}, {724, 640}, {640, 486}, {640, 690}},
    {{120, 480}, {304, 432}, {452, 390}, {120, 398}, {304, 432}, {120, 548}},
    {{372, 58}, {372, 184}, {462, 282}, {456, 58}, {372, 184}, {246, 58}},
    {{908, 58}, {908, 184}, {818, 282}, {824, 58}, {908, 184}, {1034, 58}},
    {{1160, 480}, {976, 432}, {828, 390}, {1160, 398}, {976, 432}, {1160, 548}},
};

}  // namespace

const SeatPlace& TableLayout::Seat(int index) {
    if (index < 0 || index >= SEAT_COUNT) {
        throw std::out_of_range("no seat place " + std::to_string(index));
    }
    return SEATS[index];
}

Point TableLayout::Deck() {
    return {640, 150};
}

Point TableLayout::Centre() {
    return {640, 300};
}

Point TableLayout::CardPosition(int seat, int i, int count) {
    const SeatPlace& place = Seat(seat);
    // Half of the steps lie left of the centre: five cards at seat 0 run from 640 - 56 = 584 to
    // 696.
    float first = place.cards.x - CARD_STEP * (count - 1) / 2.0f;
    return {first + CARD_STEP * i, place.cards.y};
}

}  // namespace Tavrin::Art
