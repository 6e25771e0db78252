/*
 * Draws three pieces of headwear as cairo paths around the origin, leaving position and size to
 * the caller's transform. Each works from back to front: a filled body with a darker edge, then
 * ornaments, then a band or brim that covers the body's lower edge. They change the source, line
 * width and, for the crown, the line join without restoring them, so a caller that minds should
 * wrap the call in a save and restore.
 */
#include "table_view/art/court_emblems.h"

#include <cairo.h>

#include <cmath>

#include "table_view/art/paint_kit.h"

namespace Tavrin::Art {
namespace {

constexpr Rgb BLACK = Hex(0x17181C);
constexpr Rgb DARK_GOLD = Hex(0x8A6A1E);

}  // namespace

void PaintCrown(cairo_t* cr, const Rgb& robe) {
    const double cx = 0, cy = 0;
    // Five points on a band, a ball on each tip and gems on the band.
    cairo_new_path(cr);
    // Traced from the lower left up over tips and valleys to the lower right; closing the path
    // draws the base.
    cairo_move_to(cr, cx - 15, cy + 8);
    cairo_line_to(cr, cx - 17, cy - 8);
    cairo_line_to(cr, cx - 9, cy);
    cairo_line_to(cr, cx - 5, cy - 11);
    cairo_line_to(cr, cx, cy - 2);
    cairo_line_to(cr, cx + 5, cy - 11);
    cairo_line_to(cr, cx + 9, cy);
    cairo_line_to(cr, cx + 17, cy - 8);
    cairo_line_to(cr, cx + 15, cy + 8);
    cairo_close_path(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, cy - 11, 0, cy + 8);
    cairo_pattern_add_color_stop_rgb(gold, 0, 0.98, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.75, 0.55, 0.16);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    // The context still holds the gradient as its source, so releasing our reference here is fine.
    cairo_pattern_destroy(gold);
    SetColor(cr, DARK_GOLD);
    cairo_set_line_width(cr, 0.7);
    // Rounded joins keep the narrow tips from growing long mitred spikes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Repeats the tip corners of the outline above, so moving a tip means changing it in both
    // places.
    const double tips[][2] = {{-17, -8}, {-5, -11}, {5, -11}, {17, -8}};
    for (const auto& t : tips) {
        cairo_arc(cr, cx + t[0], cy + t[1], 1.8, 0, 2 * M_PI);
        SetColor(cr, Hex(0xF3D77A));
        cairo_fill_preserve(cr);
        SetColor(cr, DARK_GOLD);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    // Painted after the outline, because it has to cover the base line at y = 8; it reaches from 4
    // to 8.5. The gems come next and sit on it.
    cairo_rectangle(cr, cx - 15.5, cy + 4, 31, 4.5);
    SetColor(cr, robe);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * 9, cy + 6.2, 1.4, 0, 2 * M_PI);
        SetColor(cr, Hex(0xFFF3C4));
        cairo_fill(cr);
    }
}

void PaintTiara(cairo_t* cr, const Rgb& robe) {
    const double cx = 0, cy = 0;
    // Three rounded arches over a band, a jewel in the middle.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 15, cy + 8);
    cairo_curve_to(cr, cx - 17, cy - 2, cx - 12, cy - 6, cx - 8, cy - 2);
    // A curve does not reach its control points: with both at -12 and its ends at -2, the middle
    // arch peaks at -9.5. Raising the arch by one unit takes about 1.3 units on the controls.
    cairo_curve_to(cr, cx - 7, cy - 12, cx + 7, cy - 12, cx + 8, cy - 2);
    cairo_curve_to(cr, cx + 12, cy - 6, cx + 17, cy - 2, cx + 15, cy + 8);
    cairo_close_path(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, cy - 12, 0, cy + 8);
    cairo_pattern_add_color_stop_rgb(gold, 0, 0.98, 0.88, 0.5);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.76, 0.56, 0.18);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    SetColor(cr, DARK_GOLD);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - 3, 3.2, 0, 2 * M_PI);
    SetColor(cr, robe);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFF3C4));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - 14, 1.9, 0, 2 * M_PI);
    SetColor(cr, Hex(0xF3D77A));
    cairo_fill(cr);
    // Spans 4 to 8, ending exactly on the body's base and hiding the lower part of its sides.
    cairo_rectangle(cr, cx - 15, cy + 4, 30, 4);
    SetColor(cr, robe);
    cairo_fill(cr);
}

void PaintPlumedCap(cairo_t* cr, const Rgb& robe) {
    const double cx = 0, cy = 0;
    // A soft cap with a brim and a gold plume curling back.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14, cy + 5);
    cairo_curve_to(cr, cx - 14, cy - 9, cx + 12, cy - 11, cx + 14, cy + 5);
    cairo_close_path(cr);
    SetColor(cr, robe);
    cairo_fill_preserve(cr);
    // The edge is the robe colour mixed towards black, so it stays visible whatever robe is passed
    // in, where a fixed gold would not match the cloth.
    SetColor(cr, Mix(robe, BLACK, 0.45));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 2, cy - 5);
    // Goes out along a high curve to the tip at (20, -8) and returns along a lower one to the
    // start, leaving a thin crescent that is widest in between.
    cairo_curve_to(cr, cx + 4, cy - 16, cx + 16, cy - 16, cx + 20, cy - 8);
    cairo_curve_to(cr, cx + 13, cy - 12, cx + 6, cy - 9, cx - 2, cy - 5);
    cairo_close_path(cr);
    // Runs sideways, so the plume brightens from its root towards the tip.
    cairo_pattern_t* gold = cairo_pattern_create_linear(cx, 0, cx + 20, 0);
    cairo_pattern_add_color_stop_rgb(gold, 0, 0.8, 0.6, 0.2);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.99, 0.9, 0.55);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
    // Drawn last to cover the foot of the cap, which ends at y = 5, and the corner radius of half
    // the height gives it fully round ends.
    RoundedRect(cr, cx - 17, cy + 3, 34, 5, 2.5);
    cairo_pattern_t* brim = cairo_pattern_create_linear(0, cy + 3, 0, cy + 8);
    cairo_pattern_add_color_stop_rgb(brim, 0, 0.98, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(brim, 1, 0.72, 0.52, 0.15);
    cairo_set_source(cr, brim);
    cairo_fill(cr);
    cairo_pattern_destroy(brim);
}

}  // namespace Tavrin::Art
