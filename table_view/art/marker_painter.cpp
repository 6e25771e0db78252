/*
 * Draws a round gold badge with a red inlay and a crown, back to front, straight into the pixels
 * of a new Image. The shapes use a 100x100 unit square that one scale maps to the requested size.
 * A size outside Image's limits throws before anything is drawn.
 */
#include "table_view/art/marker_painter.h"

#include <cairo.h>

#include <cmath>

#include "table_view/art/canvas.h"
#include "table_view/art/image.h"
#include "table_view/art/paint_kit.h"

namespace Tavrin::Art {

Image MarkerPainter::PaintBanker(int size) {
    Image image(size, size);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    // At size 44 the factor is 0.44, so the outer radius of 48 units becomes about 21 pixels.
    cairo_scale(cr, size / 100.0, size / 100.0);

    // A gold button with a deep red inlay, and a small crown; the seat view writes the word under it.
    cairo_arc(cr, 50, 50, 48, 0, 2 * M_PI);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 2, 0, 98);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, 0.82, 0.62, 0.22);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.96, 0.8, 0.4);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    // The context holds its own reference to the pattern set as its source, so ours can go.
    cairo_pattern_destroy(gold);
    cairo_arc(cr, 50, 50, 39, 0, 2 * M_PI);
    cairo_pattern_t* inlay = cairo_pattern_create_radial(42, 38, 4, 50, 50, 40);
    cairo_pattern_add_color_stop_rgb(inlay, 0, 0.78, 0.13, 0.2);
    cairo_pattern_add_color_stop_rgb(inlay, 1, 0.42, 0.04, 0.09);
    cairo_set_source(cr, inlay);
    // Keeps the circle in the path so that the stroke below outlines the same edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(inlay);
    SetColor(cr, Hex(0x6B4A12));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    cairo_new_path(cr);
    cairo_move_to(cr, 33, 44);
    cairo_line_to(cr, 31, 24);
    cairo_line_to(cr, 41, 34);
    cairo_line_to(cr, 50, 19);
    cairo_line_to(cr, 59, 34);
    cairo_line_to(cr, 69, 24);
    cairo_line_to(cr, 67, 44);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xF6D77A));
    cairo_fill(cr);
    return image;
}

}  // namespace Tavrin::Art
