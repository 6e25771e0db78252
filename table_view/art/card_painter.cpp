/*
 * Draws card faces, the card back and a card's drop shadow with cairo, each into a new Image
 * returned by value. Faces and backs work in units of a hundredth of the card's width: Begin sets
 * the scale, CardStock lays the blank card, and later layers paint over it, so the call order
 * decides what stays visible. A face then branches by rank to the court panel, the ace or the
 * number pips, and gets its corner indices last. The shadow works in plain pixels instead. Colour,
 * line width and current path carry over from one helper to the next through the shared context.
 */
#include "table_view/art/card_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "table_view/art/canvas.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/court_emblems.h"
#include "table_view/art/image.h"
#include "table_view/art/paint_kit.h"
#include "table_view/art/suit_shape.h"

namespace Tavrin::Art {
namespace {

// Cards are laid out on a 100-unit-wide card; its height in units follows the requested aspect.
constexpr double UNIT_WIDTH = 100.0;
constexpr Rgb RED = Hex(0xC4122F);
constexpr Rgb BLACK = Hex(0x17181C);
constexpr Rgb GOLD = Hex(0xC9A13B);

struct Layout {
    double scale;   // pixels per unit
    double height;  // card height in units
};

// Uses one scale for both axes, so circles stay round and only the unit height varies with the
// aspect. A card of 80x112 pixels gets a scale of 0.8 and a height of 140 units. It divides by the
// width, which must not be zero, and it must run once per context, because cairo_scale multiplies
// the scale already there.
Layout Begin(cairo_t* cr, int width, int height) {
    Layout l{width / UNIT_WIDTH, height * UNIT_WIDTH / width};
    cairo_scale(cr, l.scale, l.scale);
    return l;
}

Rgb InkOf(int suit) {
    return IsRedSuit(suit) ? RED : BLACK;
}

// Ranks without a letter fall through to their number, so 10 gives the two-character text "10".
std::string RankText(int rank) {
    switch (rank) {
        case RANK_JACK:
            return "J";
        case RANK_QUEEN:
            return "Q";
        case RANK_KING:
            return "K";
        case RANK_ACE:
            return "A";
        default:
            return std::to_string(rank);
    }
}

// The card's outline: white stock, rounded corners, a thin grey edge.
void CardStock(cairo_t* cr, const Layout& l, Rgb top, Rgb bottom) {
    // One device pixel expressed in units. The half-pixel inset keeps a one-pixel outline whole
    // inside the image: at 80 pixels wide, px is 1.25, the path sits 0.625 in, and the stroke
    // covers 0 to 1.25.
    double px = 1.0 / l.scale;
    double inset = 0.5 * px;
    RoundedRect(cr, inset, inset, UNIT_WIDTH - 2 * inset, l.height - 2 * inset, 6.5);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, l.height);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    // The path is kept for the edge stroke below. The context holds its own reference to the
    // gradient, so ours can be dropped straight away.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, std::fmax(px, 0.9));
    cairo_set_source_rgba(cr, 0.25, 0.25, 0.28, 0.85);
    cairo_stroke(cr);
}

// Rank over a small pip, drawn in the top-left corner and again turned about the card's centre.
void CornerIndices(cairo_t* cr, const Layout& l, int rank, int suit) {
    std::string text = RankText(rank);
    Rgb ink = InkOf(suit);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        // The second pass moves the centre to the origin, turns by half a circle and moves back,
        // which sends (x, y) to (100 - x, height - y). On a card 140 units high the rank at (11.5,
        // 14.5) lands at (88.5, 125.5), upside down. The save and restore around each pass keep
        // the turn from leaking into later drawing.
        if (turn == 1) {
            cairo_translate(cr, UNIT_WIDTH / 2, l.height / 2);
            cairo_rotate(cr, M_PI);
            cairo_translate(cr, -UNIT_WIDTH / 2, -l.height / 2);
        }
        SetColor(cr, ink);
        TextCentered(cr, text.c_str(), 11.5, 14.5, 20, Font::SansCondensed, true, 17);
        FillSuit(cr, suit, 11.5, 31, 12, ink);
        cairo_restore(cr);
    }
}

// A position in the pip field, independent of the card's size. The column is used as an array
// index by NumberPips, so it must be a whole number from 0 to 2, while the row may be any
// fraction.
struct Pip {
    double column;  // 0 left, 1 centre, 2 right
    double row;     // 0 top of the pip field, 1 bottom
};

// Gives the pip positions for the number ranks. Other ranks give an empty list, which would draw
// nothing; PaintFace sends aces and court cards elsewhere. The seven has its odd pip in the upper
// half only, so it is the one pattern that changes when the card is turned.
std::vector<Pip> PipPattern(int rank) {
    const double third = 1.0 / 3.0;
    switch (rank) {
        case 2:
            return {{1, 0}, {1, 1}};
        case 3:
            return {{1, 0}, {1, 0.5}, {1, 1}};
        case 4:
            return {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        case 5:
            return {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}};
        case 6:
            return {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
        case 7:
            return {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
        case 8:
            return {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}};
        case 9:
            return {{0, 0},         {2, 0},         {0, third}, {2, third}, {1, 0.5},
                    {0, 2 * third}, {2, 2 * third}, {0, 1},     {2, 1}};
        case 10:
            // The two centre pips sit halfway between the first two and the last two rows of the
            // outer columns, at 1/6 and 5/6 of the field.
            return {{0, 0},         {2, 0},         {1, third / 2},     {0, third}, {2, third},
                    {0, 2 * third}, {2, 2 * third}, {1, 1 - third / 2}, {0, 1},     {2, 1}};
        default:
            return {};
    }
}

void NumberPips(cairo_t* cr, const Layout& l, int rank, int suit) {
    const double columns[] = {32.5, 50, 67.5};
    const double top = 24, bottom = l.height - 24;
    // Nine and ten have four rows in the outer columns instead of at most three, so their pips are
    // slightly smaller.
    const double size = rank >= 9 ? 18 : 20;
    for (const Pip& pip : PipPattern(rank)) {
        // Rows are spread between 24 units from the top and 24 from the bottom. With a height of
        // 140 the field runs from 24 to 116, so row 0.5 is at 70 and row 1/3 at about 54.7.
        double y = top + (bottom - top) * pip.row;
        // The comparison is strict, so a pip exactly in the middle row is drawn like those of the
        // upper half, and only the rows below it pass true.
        FillSuit(cr, suit, columns[static_cast<int>(pip.column)], y, size, InkOf(suit), pip.row > 0.5);
    }
}

void AcePip(cairo_t* cr, const Layout& l, int suit) {
    double cx = UNIT_WIDTH / 2, cy = l.height / 2;
    Rgb ink = InkOf(suit);
    if (suit == SUIT_SPADES) {
        // The ace of spades carries the deck's flourish: a ring of fine gold around a larger pip.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 31, 0, 2 * M_PI);
        SetColor(cr, GOLD, 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
        SetColor(cr, GOLD, 0.5);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        FillSuit(cr, suit, cx, cy, 44, ink);
        // A white pip and then a smaller ink pip are laid over the large one, leaving a thin white
        // outline inside it. The order matters, since each one covers the middle of the one
        // before.
        FillSuit(cr, suit, cx, cy - 2, 16, Hex(0xFFFFFF));
        FillSuit(cr, suit, cx, cy - 2, 11, ink);
        return;
    }
    FillSuit(cr, suit, cx, cy, 46, ink);
}

// The robe colour of a court card, so the four kings are told apart at a glance.
Rgb RobeOf(int suit) {
    switch (suit) {
        case SUIT_HEARTS:
            return Hex(0xA3142C);
        case SUIT_DIAMONDS:
            return Hex(0xC9601A);
        case SUIT_CLUBS:
            return Hex(0x1F6B43);
        default:
            return Hex(0x1F3F8F);
    }
}

// One half of the court panel; the other half is the same turned about the centre.
void CourtHalf(cairo_t* cr, double cx, double midY, int rank, int suit, const std::string& letter) {
    Rgb robe = RobeOf(suit);
    Rgb ink = InkOf(suit);
    cairo_save(cr);
    // The emblems are drawn around the origin, so the origin is moved to their place and shrunk to
    // 0.88. On a card 140 units high the divide is at 70 and the emblem is centred at 28. The
    // restore brings back full units for the letter and the pips.
    cairo_translate(cr, cx, midY - 42);
    cairo_scale(cr, 0.88, 0.88);
    if (rank == RANK_KING) {
        PaintCrown(cr, robe);
    } else if (rank == RANK_QUEEN) {
        PaintTiara(cr, robe);
    } else {
        PaintPlumedCap(cr, robe);
    }
    cairo_restore(cr);
    // The rank letter, large, gold-edged.
    SelectFont(cr, Font::Serif, true, 26);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, letter.c_str(), &ext);
    cairo_new_path(cr);
    // The ink's foot sits just above the divide, whatever the letter's descent (J has one).
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, midY - 8.5 - (ext.y_bearing + ext.height));
    cairo_text_path(cr, letter.c_str());
    SetColor(cr, ink);
    cairo_fill_preserve(cr);
    SetColor(cr, GOLD);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    FillSuit(cr, suit, cx - 20, midY - 19, 8, ink);
    FillSuit(cr, suit, cx + 20, midY - 19, 8, ink);
}

// Paints from the back forwards: tinted ground, frame, hatch, the two figure halves, then the
// divide. The ground runs light, darker, light, so it looks the same from either end, like the
// figures on it.
void CourtPanel(cairo_t* cr, const Layout& l, int rank, int suit) {
    const double x = 22, y = 14, w = UNIT_WIDTH - 44, h = l.height - 28;
    Rgb robe = RobeOf(suit);
    RoundedRect(cr, x, y, w, h, 3);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgb light = Mix(Hex(0xFBF3DC), robe, 0.06);
    Rgb mid = Mix(Hex(0xF1DDA8), robe, 0.12);
    cairo_pattern_add_color_stop_rgb(bg, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(bg, 0.5, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(bg, 1, light.r, light.g, light.b);
    cairo_set_source(cr, bg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bg);
    SetColor(cr, robe);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    RoundedRect(cr, x + 2.2, y + 2.2, w - 4.4, h - 4.4, 2);
    SetColor(cr, GOLD);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    // A faint diagonal hatch in the robe colour gives the panel a printed texture.
    cairo_save(cr);
    RoundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, 2);
    cairo_clip(cr);
    SetColor(cr, robe, 0.07);
    cairo_set_line_width(cr, 0.5);
    // Each line falls to the left by the full panel height, so the starts must run on to w + h to
    // reach the bottom right corner. For a panel 56 wide and 112 high, a line starting 168 to the
    // right ends at 56, the right edge. What sticks out is cut off by the clip.
    for (double d = -h; d < w + h; d += 3.2) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d - h, y + h);
    }
    // All the lines are stroked as one path, so the faint colour is laid down evenly.
    cairo_stroke(cr);
    cairo_restore(cr);

    const double cx = UNIT_WIDTH / 2, midY = l.height / 2;
    std::string letter = RankText(rank);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, cx, midY);
            cairo_rotate(cr, M_PI);
            cairo_translate(cr, -cx, -midY);
        }
        CourtHalf(cr, cx, midY, rank, suit, letter);
        cairo_restore(cr);
    }
    // The divide between the halves: a gold rule with the suit in a small lozenge.
    cairo_move_to(cr, x + 4, midY);
    cairo_line_to(cr, x + w - 4, midY);
    SetColor(cr, GOLD);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // The lozenge is filled with the panel's cream so that it hides the rule running behind it,
    // and then takes its own gold edge and the suit. It has to come after the rule and both
    // halves.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, midY - 5.5);
    cairo_line_to(cr, cx + 5.5, midY);
    cairo_line_to(cr, cx, midY + 5.5);
    cairo_line_to(cr, cx - 5.5, midY);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xFBF3DC));
    cairo_fill_preserve(cr);
    SetColor(cr, GOLD);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    FillSuit(cr, suit, cx, midY, 6, InkOf(suit));
}

}  // namespace

Image CardPainter::PaintFace(int rank, int suit, int width, int height) {
    // Checked before the picture is created, so a bad rank or suit costs no allocation and never
    // reaches the drawing helpers, which do not check for themselves.
    if (!IsValidRank(rank) || !IsValidSuit(suit)) {
        throw std::invalid_argument("no card of rank " + std::to_string(rank) + " and suit " +
                                    std::to_string(suit));
    }
    Image image(width, height);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    Layout l = Begin(cr, width, height);
    CardStock(cr, l, Hex(0xFFFFFF), Hex(0xF3EFE6));
    if (rank >= RANK_JACK && rank <= RANK_KING) {
        CourtPanel(cr, l, rank, suit);
    } else if (rank == RANK_ACE) {
        AcePip(cr, l, suit);
    } else {
        NumberPips(cr, l, rank, suit);
    }
    CornerIndices(cr, l, rank, suit);
    return image;
}

// Eight per cent of the width, but at least 2 pixels so that small cards keep some shadow. A width
// of 80 gives 6, and a width of 10 would round to 1 and is raised to 2. Code placing the shadow
// under a card must shift it by this same margin.
int CardPainter::ShadowMargin(int width) {
    return std::max(2, static_cast<int>(std::lround(width * 0.08)));
}

Image CardPainter::PaintShadow(int width, int height) {
    const int m = ShadowMargin(width);
    Image image(width + 2 * m, height + 2 * m);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    // Rings of faint black growing outwards fake a blur of the card's outline.
    const int rings = 8;
    // Matches the 6.5 units in 100 that CardStock uses for its corners, so the shadow follows the
    // card's outline.
    const double radius = width * 0.065;
    // The rings are filled shapes, not outlines, so their opacity adds up towards the card: about
    // 5% at the outermost and 1 - 0.95^8, or 34%, right at the card's edge. With a margin of 6
    // they grow by 6, 5.25 and so on down to 0.75. The corner radius grows along with them, which
    // keeps the gap even around the corners.
    for (int i = rings; i >= 1; --i) {
        double grow = m * static_cast<double>(i) / rings;
        RoundedRect(cr, m - grow, m - grow, width + 2 * grow, height + 2 * grow, radius + grow);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
        cairo_fill(cr);
    }
    RoundedRect(cr, m, m, width, height, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    return image;
}

Image CardPainter::PaintBack(int width, int height) {
    Image image(width, height);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    Layout l = Begin(cr, width, height);
    CardStock(cr, l, Hex(0xFFFFFF), Hex(0xF1EDE4));

    const Rgb deep = Hex(0x7E1020), rich = Hex(0xA8182E), line = Hex(0xE7B9A0);
    const double m = 5.5, w = UNIT_WIDTH - 2 * m, h = l.height - 2 * m;
    RoundedRect(cr, m, m, w, h, 3.5);
    cairo_pattern_t* bg = cairo_pattern_create_radial(UNIT_WIDTH / 2, l.height / 2, 5, UNIT_WIDTH / 2,
                                                      l.height / 2, l.height * 0.6);
    cairo_pattern_add_color_stop_rgb(bg, 0, rich.r, rich.g, rich.b);
    cairo_pattern_add_color_stop_rgb(bg, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, bg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bg);

    cairo_save(cr);
    // Uses the field's path, kept by the fill above, so the lattice can overshoot freely without
    // touching the white border.
    cairo_clip(cr);
    // The lattice: two families of diagonals with a bead at every crossing.
    const double step = 7.0;
    SetColor(cr, line, 0.55);
    cairo_set_line_width(cr, 0.6);
    // Two lines leave each point of the top edge, one falling to the right and one to the left.
    // Starting a full card height left of the card lets the right-falling ones cover its lower
    // left part.
    for (double d = -l.height; d < UNIT_WIDTH + l.height; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + l.height, l.height);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - l.height, l.height);
    }
    cairo_stroke(cr);
    SetColor(cr, line, 0.8);
    for (double yy = 0; yy < l.height + step; yy += step / 2) {
        // Crossings lie half a step apart vertically, and each second row is shifted by half a
        // step. On a card 140 units high, row 0 has beads at 0, 7 and 14, and row 1, at 3.5 down,
        // has them at 3.5, 10.5 and 17.5.
        int row = static_cast<int>(std::lround(yy / (step / 2)));
        for (double xx = (row % 2) * step / 2; xx < UNIT_WIDTH + step; xx += step) {
            // Without a new sub-path, cairo would join each bead to the previous one with a
            // straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, xx, yy, 0.7, 0, 2 * M_PI);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);

    // Frame lines inside the red field.
    RoundedRect(cr, m, m, w, h, 3.5);
    SetColor(cr, deep);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    RoundedRect(cr, m + 3, m + 3, w - 6, h - 6, 2.5);
    SetColor(cr, GOLD, 0.95);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);

    // The medallion: a gold-rimmed oval holding the four suits around a star.
    const double cx = UNIT_WIDTH / 2, cy = l.height / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.25);
    cairo_arc(cr, 0, 0, 21, 0, 2 * M_PI);
    // The stretch is undone before painting. The path keeps its oval shape, 21 by 26.25 units,
    // while the stroke's pen is round again and gives a rim of even width.
    cairo_restore(cr);
    SetColor(cr, deep);
    cairo_fill_preserve(cr);
    SetColor(cr, GOLD);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.25);
    cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, GOLD, 0.7);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    const Rgb cream = Hex(0xF6E3B4);
    FillSuit(cr, SUIT_SPADES, cx, cy - 13, 9, cream);
    FillSuit(cr, SUIT_HEARTS, cx + 11, cy, 9, cream);
    FillSuit(cr, SUIT_CLUBS, cx, cy + 13, 9, cream);
    FillSuit(cr, SUIT_DIAMONDS, cx - 11, cy, 9, cream);
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight corners alternate between radius 5 and radius 2, making a star of four points. The
        // angle is measured clockwise from straight up: corner 0 is 5 above the centre, corner 1
        // is about 1.4 right and 1.4 up, and corner 2 is 5 to the right.
        double a = i * M_PI / 4, r = i % 2 == 0 ? 5.0 : 2.0;
        double px = cx + r * std::sin(a), py = cy - r * std::cos(a);
        if (i == 0) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
    }
    cairo_close_path(cr);
    SetColor(cr, GOLD);
    cairo_fill(cr);
    return image;
}

}  // namespace Tavrin::Art
