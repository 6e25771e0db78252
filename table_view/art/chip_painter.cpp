/*
 * Paints a chip from above and a slanted stack of chips, and maps amounts to chip kinds through
 * one table ordered by value. ChipFace draws the round face in a circle of radius 50 around the
 * origin, and its callers position, scale or flatten it. A stack is built from StackedChip calls,
 * each adding a rim band and then a flattened face, from the bottom up. StackHeight and PaintStack
 * share the same proportions, so a change to one must be matched in the other.
 */
#include "table_view/art/chip_painter.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "table_view/art/canvas.h"
#include "table_view/art/image.h"
#include "table_view/art/paint_kit.h"

namespace Tavrin::Art {
namespace {

struct ChipKind {
    std::int64_t value;
    const char* label;
    Rgb body;
    Rgb stripe;
};

// Indexed by kind and kept in rising order of value, which KindForAmount depends on.
const ChipKind KINDS[ChipPainter::KIND_COUNT] = {
    {100, "100", Hex(0x2F6FD6), Hex(0xFFFFFF)},   {500, "500", Hex(0xD12A2A), Hex(0xFFFFFF)},
    {1000, "1K", Hex(0x1E9A55), Hex(0xFFFFFF)},   {5000, "5K", Hex(0x26262B), Hex(0xE8C45A)},
    {10000, "10K", Hex(0x7B3FC4), Hex(0xFFE7A3)}, {100000, "100K", Hex(0xE0A526), Hex(0x5A2E0C)},
};

// Edge side of one stacked chip: the ring of its rim seen at a slant.
constexpr double SLANT = 0.42;      // vertical squash of a chip lying flat
// Successive chips in a stack are this far apart, so it sets both the height of a rim band and the
// growth of the picture per chip.
constexpr double THICKNESS = 0.16;  // of the diameter

const ChipKind& KindOf(int kind) {
    if (kind < 0 || kind >= ChipPainter::KIND_COUNT) {
        throw std::invalid_argument("no chip kind " + std::to_string(kind));
    }
    return KINDS[kind];
}

// The top face of a chip in a circle of radius 50 around (0, 0).
void ChipFace(cairo_t* cr, const ChipKind& k, bool label) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 49, 0, 2 * M_PI);
    SetColor(cr, k.body);
    cairo_fill(cr);
    // Six edge inserts around the rim.
    for (int i = 0; i < 6; ++i) {
        // The inserts are 60 degrees apart, beginning at the top. Each is traced along the rim one
        // way and back along radius 35 the other way, so the closed path is a block and not a full
        // wedge.
        double a = i * M_PI / 3 - M_PI / 2;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 49, a - 0.2, a + 0.2);
        cairo_arc_negative(cr, 0, 0, 35, a + 0.2, a - 0.2);
        cairo_close_path(cr);
        SetColor(cr, k.stripe);
        cairo_fill(cr);
    }
    // The inlay: a lighter disc inside a dashed ring.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 31, 0, 2 * M_PI);
    SetColor(cr, Mix(k.body, Hex(0xFFFFFF), 0.18));
    cairo_fill(cr);
    double dash[] = {4.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_arc(cr, 0, 0, 28, 0, 2 * M_PI);
    SetColor(cr, k.stripe, 0.9);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The dash pattern stays in the context until changed, so it is cleared here to keep the
    // outline below solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (label) {
        SetColor(cr, k.stripe);
        TextCentered(cr, k.label, 0, 0, 22, Font::SansCondensed, true, 40);
    }
    // Shading: light from the top left, a dark edge line.
    cairo_pattern_t* shade = cairo_pattern_create_radial(-18, -22, 4, 0, 0, 52);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.25);
    cairo_arc(cr, 0, 0, 49, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    SetColor(cr, Mix(k.body, Hex(0x000000), 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// One chip of a stack: its rim band from cy down by the thickness, then its face on top.
void StackedChip(cairo_t* cr, const ChipKind& k, double cy, double thickness, bool top) {
    const double rx = 49, ry = 49 * SLANT;
    cairo_new_path(cr);
    cairo_move_to(cr, rx, cy);
    // The flattening applies only while the arc is added, so the path becomes half an ellipse but
    // later drawing is not squashed. With y pointing down, angles 0 to pi give the near side of
    // the rim.
    cairo_save(cr);
    cairo_translate(cr, 0, cy + thickness);
    cairo_scale(cr, 1, SLANT);
    cairo_arc(cr, 0, 0, 49, 0, M_PI);
    cairo_restore(cr);
    cairo_line_to(cr, -rx, cy);
    cairo_save(cr);
    cairo_translate(cr, 0, cy);
    cairo_scale(cr, 1, SLANT);
    // Runs back along the near edge of the face, so the closed shape is just the visible band
    // between the two curves.
    cairo_arc_negative(cr, 0, 0, 49, M_PI, 0);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_pattern_t* side = cairo_pattern_create_linear(-rx, 0, rx, 0);
    Rgb dark = Mix(k.body, Hex(0x000000), 0.45), lit = Mix(k.body, Hex(0xFFFFFF), 0.1);
    cairo_pattern_add_color_stop_rgb(side, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(side, 0.35, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(side, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, side);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(side);
    cairo_save(cr);
    cairo_clip(cr);
    // The edge inserts show as light blocks on the rim band.
    for (int i = 0; i < 6; ++i) {
        // For the top chip the blocks sit at 30, 90 and 150 degrees, in line with the inserts on
        // its face. Lower chips are turned by up to 0.3 radians depending on their position, which
        // makes the stack look uneven yet identical on each painting.
        double a = i * M_PI / 3 + M_PI / 6 + (top ? 0 : 0.3 * std::sin(cy));
        double x = rx * std::cos(a);
        // Blocks on the far side, or almost edge-on, are left out. The rest narrow towards the
        // sides: 9 units wide at 90 degrees and 4.5 at 30.
        if (std::sin(a) < 0.15) {
            continue;
        }
        double w = 9 * std::sin(a);
        // One unit too tall at either end, so no gap shows along the curved edges; the clip trims
        // the excess.
        cairo_rectangle(cr, x - w / 2, cy + ry * std::sin(a) - 1, w, thickness + 2);
    }
    SetColor(cr, k.stripe, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, cy);
    cairo_scale(cr, 1, SLANT);
    ChipFace(cr, k, top);
    cairo_restore(cr);
}

}  // namespace

std::int64_t ChipPainter::Denomination(int kind) {
    return KindOf(kind).value;
}

// Keeps the last kind that fits, so 700 gives kind 1 (500). An amount below 100, zero and
// negatives included, gives kind 0.
int ChipPainter::KindForAmount(std::int64_t amount) {
    int kind = 0;
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (KINDS[i].value <= amount) {
            kind = i;
        }
    }
    return kind;
}

Image ChipPainter::PaintChip(int kind, int size) {
    const ChipKind& k = KindOf(kind);
    Image image(size, size);
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    cairo_translate(cr, size / 2.0, size / 2.0);
    cairo_scale(cr, size / 100.0, size / 100.0);
    ChipFace(cr, k, true);
    return image;
}

int ChipPainter::StackHeight(int count, int size) {
    // The flattened face plus one thickness per chip, rounded up, with a pixel spare above and
    // below. At size 36, one chip needs 22.88 and gets 23 pixels, and five need 45.92 and get 46.
    return static_cast<int>(std::ceil(size * (SLANT + THICKNESS * count) + 2));
}

Image ChipPainter::PaintStack(int kind, int count, int size) {
    const ChipKind& k = KindOf(kind);
    if (count < 1 || count > MAX_STACK) {
        throw std::invalid_argument("a chip stack holds 1 to " + std::to_string(MAX_STACK) + " chips, not " +
                                    std::to_string(count));
    }
    Image image(size, StackHeight(count, size));
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    const double scale = size / 100.0;
    // The one pixel down is the upper half of the spare 2 pixels in StackHeight.
    cairo_translate(cr, size / 2.0, 1);
    cairo_scale(cr, scale, scale);
    const double thickness = 100 * THICKNESS;
    const double topFace = 49 * SLANT;
    // Drawn from the bottom chip up so that each one covers the one below.
    for (int i = count - 1; i >= 0; --i) {
        // Chip 0 is the top one, and only it gets a label, since the chips above hide most of the
        // other faces.
        StackedChip(cr, k, topFace + i * thickness, thickness, i == 0);
    }
    return image;
}

}  // namespace Tavrin::Art
