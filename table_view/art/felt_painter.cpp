/*
 * Paints the whole table background into one Image, from back to front: room, table shadow, rail,
 * felt, printed text, and the places for seats and deck. Paint scales the context so that the
 * helpers can use the logical coordinates of TableLayout at whatever pixel size is asked for. The
 * order is essential, because each layer covers the rough edges of the one before it. Most table
 * outlines come from Stadium with a different inset, which keeps them parallel.
 */
#include "table_view/art/felt_painter.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "table_view/art/canvas.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/paint_kit.h"
#include "table_view/art/suit_shape.h"
#include "table_view/art/table_layout.h"

namespace Tavrin::Art {
namespace {

using L = TableLayout;
constexpr Rgb GOLD = Hex(0xD8B45A);

// Adds the table outline moved inwards by the inset, or outwards when it is negative, as Shadow
// uses it. The radius is half of the reduced height, so the ends remain true half circles and
// outlines with different insets keep an even distance.
void Stadium(cairo_t* cr, double inset) {
    double x = L::TABLE_LEFT + inset, y = L::TABLE_TOP + inset;
    double w = L::TABLE_RIGHT - L::TABLE_LEFT - 2 * inset, h = L::TABLE_BOTTOM - L::TABLE_TOP - 2 * inset;
    RoundedRect(cr, x, y, w, h, h / 2);
}

// Wide radial gradients are slow to paint per pixel; being smooth, they look the same painted
// at a quarter of the logical size and stretched. Takes the gradient over.
cairo_pattern_t* Softened(cairo_pattern_t* gradient) {
    const double factor = 0.25;
    // This format has no alpha channel, so only opaque gradients survive the trip unchanged. For a
    // logical canvas of 1280x720 the small picture is 320x180.
    cairo_surface_t* small = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(L::WIDTH * factor), static_cast<int>(L::HEIGHT * factor));
    cairo_t* c = cairo_create(small);
    cairo_scale(c, factor, factor);
    cairo_set_source(c, gradient);
    cairo_paint(c);
    cairo_destroy(c);
    // The caller's gradient is released here, and the returned pattern is the caller's to destroy.
    // That is why callers assign the result back to the same variable.
    cairo_pattern_destroy(gradient);
    cairo_pattern_t* stretched = cairo_pattern_create_for_surface(small);
    // The pattern keeps its own reference to the surface, so the pixels live as long as the
    // pattern does.
    cairo_surface_destroy(small);
    cairo_matrix_t m;
    // A pattern matrix maps from drawing space to picture space, so enlarging four times takes a
    // factor of 0.25 and not 4: x = 640 on the table reads the small picture at 160.
    cairo_matrix_init_scale(&m, factor, factor);
    cairo_pattern_set_matrix(stretched, &m);
    cairo_pattern_set_filter(stretched, CAIRO_FILTER_BILINEAR);
    // Repeats the border pixels outwards; otherwise the smoothing would blend the outermost pixels
    // with transparency.
    cairo_pattern_set_extend(stretched, CAIRO_EXTEND_PAD);
    return stretched;
}

void Room(cairo_t* cr) {
    // The outer radius of 820 lies beyond the farthest corner of a 1280x720 canvas, about 749
    // away, so the darkening never ends in a visible ring.
    cairo_pattern_t* bg = cairo_pattern_create_radial(640, 330, 80, 640, 330, 820);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.20, 0.17, 0.24);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.04, 0.035, 0.06);
    bg = Softened(bg);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // Damask-like wallpaper: faint diamonds in rows.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.025);
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 34; ++col) {
            // Odd rows move by half a column. The grid spans 0 to 1320 across and 0 to 760 down, a
            // little more than the canvas, so no edge is left bare.
            double x = col * 40 + (row % 2) * 20, y = row * 40;
            cairo_move_to(cr, x, y - 9);
            cairo_line_to(cr, x + 6, y);
            cairo_line_to(cr, x, y + 9);
            cairo_line_to(cr, x - 6, y);
            cairo_close_path(cr);
        }
    }
    cairo_fill(cr);
}

void Shadow(cairo_t* cr) {
    // Rings rather than nested fills: the same soft edge for a fraction of the pixels touched.
    cairo_translate(cr, 0, 12);
    for (int i = 1; i <= 8; ++i) {
        Stadium(cr, -1.0 * i);
        // Opacity falls from 0.11 on the innermost ring to about 0.03 on the eighth. The rings are
        // 2 wide but 1 apart, so neighbours overlap and no steps show. Their inner parts disappear
        // under the rail, except where the shift downwards brings them out.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.09 * (9 - i) / 8.0 + 0.02);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
    // Undoes the shift by hand, as there is no save around it; without this, the rest of the table
    // would sit 12 units too low.
    cairo_translate(cr, 0, -12);
}

void Rail(cairo_t* cr) {
    Stadium(cr, 0);
    cairo_pattern_t* leather = cairo_pattern_create_linear(0, L::TABLE_TOP, 0, L::TABLE_BOTTOM);
    cairo_pattern_add_color_stop_rgb(leather, 0, 0.42, 0.18, 0.10);
    cairo_pattern_add_color_stop_rgb(leather, 0.5, 0.30, 0.12, 0.07);
    cairo_pattern_add_color_stop_rgb(leather, 1, 0.20, 0.08, 0.05);
    cairo_set_source(cr, leather);
    cairo_fill(cr);
    cairo_pattern_destroy(leather);
    // The padded roll: a soft highlight along the middle of the rail and a dark outer edge.
    Stadium(cr, L::RAIL * 0.42);
    cairo_set_source_rgba(cr, 1, 0.85, 0.7, 0.10);
    cairo_set_line_width(cr, L::RAIL * 0.35);
    cairo_stroke(cr);
    Stadium(cr, L::RAIL * 0.38);
    cairo_set_source_rgba(cr, 1, 0.9, 0.8, 0.10);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // One unit in with a width of 2, the dark line covers exactly the outermost 2 units and does
    // not spill over the table's edge.
    Stadium(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Stitching along the outer edge of the leather.
    double dash[] = {5, 4};
    cairo_set_dash(cr, dash, 2, 0);
    Stadium(cr, 5);
    cairo_set_source_rgba(cr, 0.95, 0.78, 0.55, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Dashes persist in the context, and the trim and later outlines must be solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The wooden trim between rail and felt.
    Stadium(cr, L::RAIL - 3);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, L::TABLE_TOP, 0, L::TABLE_BOTTOM);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.80, 0.56, 0.28);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.45, 0.28, 0.12);
    cairo_set_source(cr, wood);
    // Centred 3 units outside the felt's edge and 7 wide, the trim reaches half a unit under the
    // felt. Felt is painted afterwards and covers that overlap, so no gap can open between them.
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_pattern_destroy(wood);
}

// A fixed grain of light and dark specks, one per device pixel, so the felt reads as cloth.
cairo_surface_t* NoiseTile() {
    const int side = 128;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    // cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    std::uint32_t seed = 0x9E3779B9u;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top byte, because the low bits of this kind of generator repeat after very
            // few steps.
            std::uint32_t v = seed >> 24;
            std::uint32_t alpha = (v & 0x1f);           // up to 12% opacity
            // Premultiplied colour may not exceed alpha, so a light speck uses alpha itself as its
            // grey. A byte of 0x9F gives white at 31/255, about 12%, and 0x1F gives black at the
            // same strength.
            std::uint32_t grey = v & 0x80 ? alpha : 0;  // light or dark speck, premultiplied
            row[x] = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(tile);
    return tile;
}

void Felt(cairo_t* cr) {
    Stadium(cr, L::RAIL);
    cairo_pattern_t* felt = cairo_pattern_create_radial(640, 300, 40, 640, 330, 640);
    cairo_pattern_add_color_stop_rgb(felt, 0, 0.20, 0.56, 0.33);
    cairo_pattern_add_color_stop_rgb(felt, 0.6, 0.12, 0.42, 0.23);
    cairo_pattern_add_color_stop_rgb(felt, 1, 0.06, 0.27, 0.14);
    felt = Softened(felt);
    cairo_set_source(cr, felt);
    // The outline is kept and becomes the clip below, which confines both the grain and the rail's
    // shadow to the cloth.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(felt);

    cairo_save(cr);
    cairo_clip(cr);
    cairo_surface_t* tile = NoiseTile();
    cairo_save(cr);
    // Drops the table's scale, so one tile pixel covers one device pixel and the grain stays sharp
    // at any size. The clip is unaffected, and the restore brings the scale back for the shadow.
    cairo_identity_matrix(cr);
    cairo_pattern_t* grain = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(grain, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, grain);
    cairo_paint(cr);
    cairo_pattern_destroy(grain);
    cairo_restore(cr);
    cairo_surface_destroy(tile);
    // The rail throws a soft shadow onto the cloth.
    for (int i = 0; i < 6; ++i) {
        // Six strokes, 6 wide and 3 apart, overlap by half. The first begins a unit outside the
        // felt, where the clip keeps it off the trim.
        Stadium(cr, L::RAIL + 2 + i * 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Imprint(cairo_t* cr, const std::string& imprint) {
    // The house name and the rule line printed on the cloth.
    SetColor(cr, GOLD, 0.28);
    TextCentered(cr, "TAVRIN", 640, 238, 46, Font::Serif, true);
    SetColor(cr, GOLD, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 500, 268);
    cairo_line_to(cr, 780, 268);
    cairo_stroke(cr);
    const int suits[] = {SUIT_SPADES, SUIT_HEARTS, SUIT_CLUBS, SUIT_DIAMONDS};
    // The four suits are centred at 604, 628, 652 and 676, evenly about x = 640.
    for (int i = 0; i < 4; ++i) {
        // An opaque dark green shape goes first to hide the gold rule, which would otherwise show
        // through the translucent gold suit drawn over it.
        FillSuit(cr, suits[i], 604 + i * 24, 268, 13, Hex(0x0F4A26));
        cairo_new_path(cr);
        AppendSuitPath(cr, suits[i], 604 + i * 24, 268, 11);
        SetColor(cr, GOLD, 0.45);
        cairo_fill(cr);
    }
    SetColor(cr, GOLD, 0.32);
    TextOnArc(cr, imprint.c_str(), 640, -10, 336, M_PI, 15, Font::Sans, true, true);
    cairo_new_path(cr);
    // The two hairlines share the text's centre and lie 14 units either side of its radius of 336.
    // With y pointing down, these angles cover the lower part of the circle, about 29 degrees to
    // each side of straight down.
    cairo_arc(cr, 640, -10, 350, 0.34 * M_PI, 0.66 * M_PI);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 640, -10, 322, 0.34 * M_PI, 0.66 * M_PI);
    cairo_stroke(cr);
}

void SeatPlaces(cairo_t* cr) {
    const double cardW = CardPainter::WIDTH, cardH = CardPainter::HEIGHT;
    for (int i = 0; i < L::SEAT_COUNT; ++i) {
        const SeatPlace& s = L::Seat(i);
        // The card box: room for a fan of five cards.
        double boxW = cardW + 4 * L::CARD_STEP + 18, boxH = cardH + 16;
        RoundedRect(cr, s.cards.x - boxW / 2, s.cards.y - boxH / 2, boxW, boxH, 10);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
        cairo_fill_preserve(cr);
        SetColor(cr, GOLD, 0.30);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The betting circle.
        cairo_new_path(cr);
        cairo_arc(cr, s.bet.x, s.bet.y, 27, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_fill_preserve(cr);
        SetColor(cr, GOLD, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, s.bet.x, s.bet.y, 22, 0, 2 * M_PI);
        SetColor(cr, GOLD, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The seat plate on the rail, under the player's picture.
        cairo_new_path(cr);
        // A dark disc slightly larger and 3 lower than the plate. It reaches 50 below the centre
        // against the plate's 45, but only 44 above, so it shows as a shadow underneath and not at
        // the top.
        cairo_arc(cr, s.avatar.x, s.avatar.y + 3, 47, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        cairo_arc(cr, s.avatar.x, s.avatar.y, 45, 0, 2 * M_PI);
        cairo_pattern_t* plate = cairo_pattern_create_linear(0, s.avatar.y - 45, 0, s.avatar.y + 45);
        cairo_pattern_add_color_stop_rgb(plate, 0, 0.16, 0.14, 0.18);
        cairo_pattern_add_color_stop_rgb(plate, 1, 0.07, 0.06, 0.08);
        cairo_set_source(cr, plate);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(plate);
        SetColor(cr, GOLD, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The deck's place at the head of the table.
    Point d = L::Deck();
    RoundedRect(cr, d.x - cardW / 2 - 6, d.y - cardH / 2 - 6, cardW + 12, cardH + 12, 9);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_fill_preserve(cr);
    SetColor(cr, GOLD, 0.4);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

Image FeltPainter::Paint(int width, int height, const std::string& imprint) {
    Image image(width, height);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    // The axes are scaled separately, so the table always fills the picture, and a size with other
    // proportions than the logical canvas stretches it.
    cairo_scale(cr, static_cast<double>(width) / L::WIDTH, static_cast<double>(height) / L::HEIGHT);
    Room(cr);
    Shadow(cr);
    Rail(cr);
    Felt(cr);
    Imprint(cr, imprint);
    SeatPlaces(cr);
    return image;
}

}  // namespace Tavrin::Art
