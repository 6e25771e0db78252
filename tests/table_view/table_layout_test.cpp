/*
 * Checks the fixed geometry of the table: where each seat's parts lie, that seats keep clear of
 * each other, and how a hand of cards spreads around its place. It works on numbers alone, with
 * nothing drawn.
 */
#include "table_view/art/table_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "table_view/art/card_painter.h"

namespace Tavrin::Art {
namespace {

// Points on the edge count as inside.
bool Inside(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x <= TableLayout::WIDTH && p.y <= TableLayout::HEIGHT;
}

float Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(TableLayoutTest, SeatPlacesLieOnTheCanvasAndApart) {
    // Room for the five players an online room admits; seat 0, the local player, at the bottom.
    ASSERT_EQ(TableLayout::SEAT_COUNT, 5);
    for (int i = 0; i < TableLayout::SEAT_COUNT; ++i) {
        const SeatPlace& s = TableLayout::Seat(i);
        for (Point p : {s.avatar, s.cards, s.bet, s.chips, s.catchTarget, s.nameplate}) {
            EXPECT_TRUE(Inside(p)) << "seat " << i << " at " << p.x << "," << p.y;
        }
        // The bet lies nearer the middle of the table than the seat's picture.
        EXPECT_LT(Distance(s.bet, TableLayout::Centre()), Distance(s.avatar, TableLayout::Centre())) << i;
        // Running j only below i compares each pair once and never a seat with itself.
        for (int j = 0; j < i; ++j) {
            const SeatPlace& o = TableLayout::Seat(j);
            // Full five-card fans of two seats never overlap.
            const float fan = CardPainter::WIDTH + 4 * TableLayout::CARD_STEP;
            // Five cards span one card's width plus four steps. Being clear along one axis is
            // enough, so seats side by side may share a height.
            bool apart = std::fabs(s.cards.x - o.cards.x) >= fan ||
                         std::fabs(s.cards.y - o.cards.y) >= CardPainter::HEIGHT;
            EXPECT_TRUE(apart) << "seats " << i << " and " << j;
            EXPECT_GT(Distance(s.bet, o.bet), 60) << "seats " << i << " and " << j;
        }
    }
    EXPECT_GT(TableLayout::Seat(0).avatar.y, TableLayout::Seat(1).avatar.y);
    // The nearest invalid index on each side must throw rather than read a neighbouring place.
    EXPECT_THROW(TableLayout::Seat(-1), std::out_of_range);
    EXPECT_THROW(TableLayout::Seat(TableLayout::SEAT_COUNT), std::out_of_range);
}

TEST(TableLayoutTest, CardFanIsCentredOnTheSeatsCardPlace) {
    const SeatPlace& s = TableLayout::Seat(2);
    EXPECT_FLOAT_EQ(TableLayout::CardPosition(2, 0, 1).x, s.cards.x);
    // With five cards the ends lie two steps either side of the centre, so their mean is the
    // centre and their distance four steps.
    Point first = TableLayout::CardPosition(2, 0, 5), last = TableLayout::CardPosition(2, 4, 5);
    EXPECT_FLOAT_EQ((first.x + last.x) / 2, s.cards.x);
    EXPECT_FLOAT_EQ(last.x - first.x, 4 * TableLayout::CARD_STEP);
    EXPECT_FLOAT_EQ(first.y, s.cards.y);
}

}  // namespace
}  // namespace Tavrin::Art
