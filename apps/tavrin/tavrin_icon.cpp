// tavrin-icon: draws the game's icon for the desktop at build time, with the table's own suit
// shapes: two cards, the ace of spades over a heart, on a round tile of felt. Writes
// OUT/scalable/apps/org.tavrin.Tavrin.svg and OUT/<n>x<n>/apps/org.tavrin.Tavrin.png. Not installed.

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "table_view/art/card_codes.h"
#include "table_view/art/paint_kit.h"
#include "table_view/art/suit_shape.h"

namespace {

using namespace Tavrin::Art;

// One card, white with a thin rim, its suit large in the middle, turned about its centre.
void Card(cairo_t* cr, double cx, double cy, double angle, int suit, Rgb ink) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -30, -42, 60, 84, 7);
    SetColor(cr, Hex(0x000000), 0.25);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xFBF8F0));
    cairo_fill(cr);
    FillSuit(cr, suit, 0, 0, 40, ink);
    cairo_restore(cr);
}

// The icon in a 128 by 128 box; other sizes scale it.
void Paint(cairo_t* cr) {
    RoundedRect(cr, 4, 4, 120, 120, 24);
    cairo_pattern_t* felt = cairo_pattern_create_radial(64, 52, 8, 64, 64, 84);
    cairo_pattern_add_color_stop_rgb(felt, 0, 0.16, 0.52, 0.30);
    cairo_pattern_add_color_stop_rgb(felt, 1, 0.05, 0.27, 0.15);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    Card(cr, 50, 66, -0.28, SUIT_HEARTS, Hex(0xC4122F));
    Card(cr, 78, 62, 0.18, SUIT_SPADES, Hex(0x17181C));
}

bool Png(const std::filesystem::path& out, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 128.0, size / 128.0);
    Paint(cr);
    cairo_destroy(cr);
    const auto folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    const bool written = cairo_surface_write_to_png(surface, (folder / "org.tavrin.Tavrin.png").c_str()) ==
                         CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tavrin-icon OUT\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "scalable" / "apps");
    cairo_surface_t* svg =
        cairo_svg_surface_create((out / "scalable" / "apps" / "org.tavrin.Tavrin.svg").c_str(), 128, 128);
    cairo_t* cr = cairo_create(svg);
    Paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    const bool svgWritten = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(svg);
    bool written = svgWritten;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        written = Png(out, size) && written;
    if (!written) {
        std::cerr << "tavrin-icon: could not write the icon into " << out << "\n";
        return 1;
    }
    return 0;
}
