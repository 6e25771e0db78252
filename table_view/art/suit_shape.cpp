/*
 * Builds the suit symbols as closed cairo paths in unit coordinates, then places and scales them.
 * FillSuit handles position, rotation and colour and calls AppendSuitPath for the outline, which
 * picks the shape by suit. All the parts run clockwise, which the winding fill needs where they
 * overlap.
 */
#include "table_view/art/suit_shape.h"

#include <cairo.h>

#include <cmath>

#include "table_view/art/card_codes.h"
#include "table_view/art/paint_kit.h"

namespace Tavrin::Art {
namespace {

// Every shape is drawn in a unit box (x and y from -0.5 to 0.5, y down).

void Heart(cairo_t* cr) {
    // Starts at the notch between the lobes, goes down the right side to the tip at y = 0.5 and
    // returns by the mirrored left side.
    cairo_move_to(cr, 0, -0.26);
    cairo_curve_to(cr, 0.06, -0.45, 0.2, -0.5, 0.29, -0.5);
    cairo_curve_to(cr, 0.43, -0.5, 0.52, -0.38, 0.52, -0.22);
    cairo_curve_to(cr, 0.52, 0.0, 0.3, 0.2, 0, 0.5);
    cairo_curve_to(cr, -0.3, 0.2, -0.52, 0.0, -0.52, -0.22);
    cairo_curve_to(cr, -0.52, -0.38, -0.43, -0.5, -0.29, -0.5);
    cairo_curve_to(cr, -0.2, -0.5, -0.06, -0.45, 0, -0.26);
    cairo_close_path(cr);
}

void Diamond(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.1, -0.33, 0.24, -0.15, 0.4, 0);
    cairo_curve_to(cr, 0.24, 0.15, 0.1, 0.33, 0, 0.5);
    cairo_curve_to(cr, -0.1, 0.33, -0.24, 0.15, -0.4, 0);
    cairo_curve_to(cr, -0.24, -0.15, -0.1, -0.33, 0, -0.5);
    cairo_close_path(cr);
}

void Stem(cairo_t* cr) {
    // Clockwise like the leaves, so the winding fill joins them instead of cutting holes.
    cairo_move_to(cr, 0.035, 0.12);
    cairo_curve_to(cr, 0.04, 0.3, 0.1, 0.42, 0.2, 0.5);
    cairo_line_to(cr, -0.2, 0.5);
    cairo_curve_to(cr, -0.1, 0.42, -0.04, 0.3, -0.035, 0.12);
    cairo_close_path(cr);
}

void Spade(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.1, -0.34, 0.5, -0.14, 0.5, 0.1);
    cairo_curve_to(cr, 0.5, 0.26, 0.38, 0.34, 0.26, 0.34);
    cairo_curve_to(cr, 0.14, 0.34, 0.06, 0.28, 0.02, 0.2);
    cairo_line_to(cr, -0.02, 0.2);
    cairo_curve_to(cr, -0.06, 0.28, -0.14, 0.34, -0.26, 0.34);
    cairo_curve_to(cr, -0.38, 0.34, -0.5, 0.26, -0.5, 0.1);
    cairo_curve_to(cr, -0.5, -0.14, -0.1, -0.34, 0, -0.5);
    cairo_close_path(cr);
    // The stem's top at 0.12 lies above the body's lower edge at 0.2, so the two overlap without a
    // gap.
    Stem(cr);
}

void Club(cairo_t* cr) {
    // The leaves do not touch: the lower two have centres 0.53 apart but a diameter of 0.45, which
    // leaves 0.08 between them.
    const double r = 0.225;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.27, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Closing a leaf leaves a current point, from which the next arc would otherwise draw a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, -0.265, 0.1, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.265, 0.1, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Fills the gap between the three leaves.
    cairo_move_to(cr, 0, -0.12);
    cairo_line_to(cr, 0.16, 0.12);
    cairo_line_to(cr, -0.16, 0.12);
    cairo_close_path(cr);
    Stem(cr);
}

}  // namespace

// Adds to the current path without clearing or painting it, so a caller can combine several
// symbols. Any suit value other than the three named cases gives a club.
void AppendSuitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    switch (suit) {
        case SUIT_HEARTS:
            Heart(cr);
            break;
        case SUIT_DIAMONDS:
            Diamond(cr);
            break;
        case SUIT_SPADES:
            Spade(cr);
            break;
        default:
            Club(cr);
            break;
    }
    // Restores the transformation only. The path is not part of cairo's saved state, so the
    // outline stays in place for the caller.
    cairo_restore(cr);
}

void FillSuit(cairo_t* cr, int suit, double cx, double cy, double size, const Rgb& color, bool upsideDown) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (upsideDown) {
        cairo_rotate(cr, M_PI);
    }
    // Drops any path left by the caller, which would otherwise be filled along with the suit.
    cairo_new_path(cr);
    AppendSuitPath(cr, suit, 0, 0, size);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace Tavrin::Art
