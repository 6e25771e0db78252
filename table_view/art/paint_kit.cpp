/*
 * Wraps cairo calls for colour, rounded outlines and text. RoundedRect only adds to the path and
 * leaves painting to the caller, while both text functions draw at once and end with an empty
 * path, so an outline must be painted before text is drawn. The text functions also leave their
 * font selected on the context.
 */
#include "table_view/art/paint_kit.h"

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace Tavrin::Art {

// Linear per channel and not clamped: 0.2 to 0.6 at t = 0.25 gives 0.3, and t outside 0 to 1 goes
// past the end colours.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void SetColor(cairo_t* cr, Rgb color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Corners may not overlap: a 100x20 box with radius 15 gets radius 10, which makes its short
    // ends half circles.
    radius = std::fmin(radius, std::fmin(w, h) / 2);
    // Without a new sub-path, cairo would join the first arc to any current point. The straight
    // sides come from the lines cairo adds between consecutive arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SelectFont(cairo_t* cr, Font font, bool bold, double size) {
    const char* family = font == Font::Serif           ? "DejaVu Serif"
                         : font == Font::SansCondensed ? "DejaVu Sans Condensed"
                                                       : "DejaVu Sans";
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void TextCentered(cairo_t* cr, const char* text, double cx, double cy, double size, Font font, bool bold,
                  double maxWidth) {
    SelectFont(cr, font, bold, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    double squeeze = 1.0;
    if (maxWidth > 0 && ext.width > maxWidth) {
        // An ink width of 120 with maxWidth 90 gives 0.75. Only x is scaled, so the letters keep
        // their height.
        squeeze = maxWidth / ext.width;
    }
    cairo_save(cr);
    // Moving the origin to the centre first makes the squeeze work evenly to both sides of cx.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1.0);
    // The bearings lead from the pen to the ink's top left corner. With x_bearing 2 and width 40
    // the pen starts at -22, so the ink spans -20 to 20.
    cairo_move_to(cr, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
    cairo_show_text(cr, text);
    cairo_restore(cr);
    // Showing text leaves a current point behind; a following arc would draw a line from it.
    cairo_new_path(cr);
}

void TextOnArc(cairo_t* cr, const char* text, double cx, double cy, double radius, double angle, double size,
               Font font, bool bold, bool inside) {
    // One character at a time, whole UTF-8 sequences; the ideographs of Japanese and Chinese come
    // from a font that has them.
    const std::string all(text);
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < all.size();) {
        const auto lead = static_cast<unsigned char>(all[i]);
        // The lead byte gives the sequence length: 0xE3 means 3 bytes. A stray continuation byte
        // counts as 1, so the loop always advances.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        glyphs.push_back(all.substr(i, length));
        i += length;
    }
    const auto select = [&](const std::string& glyph) {
        if (glyph.size() >= 3) {
            cairo_select_font_face(cr, "Droid Sans Fallback", CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, size);
        } else {
            SelectFont(cr, font, bold, size);
        }
    };
    // Measuring also selects the font for this character. The drawing loop relies on that, as it
    // calls advance just before showing each one.
    const auto advance = [&](const std::string& glyph) {
        select(glyph);
        cairo_text_extents_t g;
        cairo_text_extents(cr, glyph.c_str(), &g);
        return g.x_advance;
    };
    double width = 0;
    for (const auto& glyph : glyphs)
        width += advance(glyph);
    // Arc length over radius gives radians: 300 units of text on radius 600 span 0.5, so it starts
    // 0.25 to one side of the angle.
    double span = width / radius;
    // Along the top the letters run clockwise; along the bottom (inside) counter-clockwise so
    // that they stay upright.
    double a = inside ? angle + span / 2 : angle - span / 2;
    for (const auto& glyph : glyphs) {
        double step = advance(glyph) / radius;
        double mid = inside ? a - step / 2 : a + step / 2;
        cairo_save(cr);
        cairo_translate(cr, cx + radius * std::sin(mid), cy - radius * std::cos(mid));
        cairo_rotate(cr, inside ? mid + M_PI : mid);
        // Half the advance back centres the character on its angle, and the baseline shift of 0.35
        // of the size puts the middle of the letters near the circle.
        cairo_move_to(cr, -step * radius / 2, size * 0.35);
        cairo_show_text(cr, glyph.c_str());
        cairo_restore(cr);
        a = inside ? a - step : a + step;
    }
    cairo_new_path(cr);
}

}  // namespace Tavrin::Art
