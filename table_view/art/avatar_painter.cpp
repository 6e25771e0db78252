/*
 * Draws a portrait with cairo in a square of 100 by 100 units that Paint scales to the wanted
 * pixel size. Paint looks up the avatar's row in LOOKS, clips to a circle and calls the layer
 * functions from back to front, so each covers parts of those before it. They share one cairo
 * context: colour, line width and line ends carry over until changed, while each fill or stroke
 * empties the path.
 */
#include "table_view/art/avatar_painter.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "table_view/art/canvas.h"
#include "table_view/art/image.h"
#include "table_view/art/paint_kit.h"

namespace Tavrin::Art {
namespace {

// Long, Bun, Ponytail and Bob are drawn in two passes, behind the head and in front of it; the
// other styles appear only in HairFront.
enum class Hair { Short, Long, Bun, Curly, Bald, Spiky, Cap, Ponytail, Beanie, Bob };
enum class Prop { None, Glasses, Beard, Moustache, Earrings, Bowtie };

// The hat styles and the props share the one extra colour, so a look with both a cap and earrings
// would get them in the same colour.
struct Look {
    Rgb backdrop;
    Rgb skin;
    Rgb hairColor;
    Hair hair;
    Rgb shirt;
    Prop prop;
    Rgb extra;  // cap, beanie, bow tie or earring colour
};

// The row number is the avatar's index, so reordering rows changes which portrait an index shows.
// It also changes the pattern behind it, which Backdrop picks from the index.
const Look LOOKS[AvatarPainter::COUNT] = {
    {Hex(0x3A7BD5), Hex(0xF2C7A5), Hex(0x4A2F1D), Hair::Short, Hex(0xE9573F), Prop::None, Hex(0)},
    {Hex(0xE0567A), Hex(0xE8B48E), Hex(0x2B1B12), Hair::Long, Hex(0x2E8B57), Prop::Earrings, Hex(0xF5C542)},
    {Hex(0x2FA37A), Hex(0x9C6B4A), Hex(0x1B1B1B), Hair::Curly, Hex(0xF4B942), Prop::Glasses, Hex(0)},
    {Hex(0xF29E38), Hex(0xF6D3B5), Hex(0xC9782F), Hair::Bun, Hex(0x6C4AB6), Prop::None, Hex(0)},
    {Hex(0x6C4AB6), Hex(0xD9A27B), Hex(0x3B3B3B), Hair::Bald, Hex(0x1F3F8F), Prop::Beard, Hex(0)},
    {Hex(0x1BB3C2), Hex(0xF0C19C), Hex(0xE4452B), Hair::Spiky, Hex(0x222831), Prop::Bowtie, Hex(0xE4452B)},
    {Hex(0xC23B3B), Hex(0x7A4E33), Hex(0x141414), Hair::Cap, Hex(0xF2F2F2), Prop::Moustache, Hex(0x1F6FD1)},
    {Hex(0x8BC34A), Hex(0xF3CDB0), Hex(0xE9C46A), Hair::Ponytail, Hex(0xD6336C), Prop::None, Hex(0)},
    {Hex(0x455A8C), Hex(0xC98D66), Hex(0x3A2418), Hair::Beanie, Hex(0xF28C28), Prop::Glasses, Hex(0xF4D03F)},
    {Hex(0xF4D35E), Hex(0xEDB995), Hex(0x5B2A86), Hair::Bob, Hex(0x0F9D8F), Prop::Earrings, Hex(0xFFFFFF)},
};

void Backdrop(cairo_t* cr, const Look& look, int index) {
    Rgb light = Mix(look.backdrop, Hex(0xFFFFFF), 0.35);
    // The inner circle sits above the middle, which puts the light part behind the top of the
    // head. The outer radius of 52 reaches past the clip circle of 47, so the gradient covers the
    // whole disc.
    cairo_pattern_t* bg = cairo_pattern_create_radial(50, 35, 4, 50, 50, 52);
    cairo_pattern_add_color_stop_rgb(bg, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(bg, 1, look.backdrop.r, look.backdrop.g, look.backdrop.b);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // A faint pattern of its own behind each portrait: rays, rings or dots.
    SetColor(cr, Hex(0xFFFFFF), 0.09);
    // The remainder picks the pattern: indexes 0, 3, 6 and 9 get rays, 1, 4 and 7 rings, 2, 5 and
    // 8 dots.
    if (index % 3 == 0) {
        for (int i = 0; i < 12; ++i) {
            // A ray starts every 30 degrees and is 15 wide: ray 1 runs from 30 to 45 degrees. The
            // radius of 60 puts its outer edge beyond the clip.
            double a0 = i * M_PI / 6, a1 = a0 + M_PI / 12;
            cairo_move_to(cr, 50, 50);
            cairo_arc(cr, 50, 50, 60, a0, a1);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    } else if (index % 3 == 1) {
        cairo_set_line_width(cr, 3);
        for (double r = 12; r < 60; r += 9) {
            // Without a new sub-path, cairo_arc would draw a line from the end of the previous
            // ring to the start of this one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 50, 50, r, 0, 2 * M_PI);
        }
        cairo_stroke(cr);
    } else {
        for (double y = 4; y < 100; y += 10) {
            // Shifts every other row by half a step: the row at y 4 starts at x 4, the row at y 14
            // at x 9.
            for (double x = (static_cast<int>(y) / 10 % 2) * 5 + 4; x < 100; x += 10) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 1.8, 0, 2 * M_PI);
            }
        }
        cairo_fill(cr);
    }
}

void Body(cairo_t* cr, const Look& look) {
    cairo_new_path(cr);
    // The shoulders run down to y 102, below the disc, so the clip gives them their round lower
    // edge.
    cairo_move_to(cr, 8, 102);
    cairo_curve_to(cr, 10, 84, 24, 76, 50, 76);
    cairo_curve_to(cr, 76, 76, 90, 84, 92, 102);
    cairo_close_path(cr);
    SetColor(cr, look.shirt);
    cairo_fill(cr);
    // Neck and collar.
    cairo_rectangle(cr, 43.5, 58, 13, 20);
    // The neck is darker than the face so that the chin stands out. Head later covers its top,
    // from y 58 to the chin at 64.
    SetColor(cr, Mix(look.skin, Hex(0x000000), 0.12));
    cairo_fill(cr);
    cairo_move_to(cr, 41, 76.5);
    cairo_line_to(cr, 50, 86);
    cairo_line_to(cr, 59, 76.5);
    SetColor(cr, Mix(look.shirt, Hex(0x000000), 0.3));
    cairo_set_line_width(cr, 2.2);
    // The round ends and joins stay set on the context, so later strokes such as the nose get them
    // too.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Draws the hair that shows around the head. It must come before Body and Head, which cover its
// middle and leave the outer parts visible.
void HairBehind(cairo_t* cr, const Look& look) {
    SetColor(cr, look.hairColor);
    switch (look.hair) {
        case Hair::Long:
            RoundedRect(cr, 29, 30, 42, 48, 14);
            cairo_fill(cr);
            break;
        case Hair::Bob:
            RoundedRect(cr, 29, 28, 42, 36, 14);
            cairo_fill(cr);
            break;
        case Hair::Bun:
            cairo_arc(cr, 50, 20, 9, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Hair::Ponytail:
            cairo_move_to(cr, 64, 34);
            cairo_curve_to(cr, 80, 36, 80, 58, 72, 70);
            cairo_curve_to(cr, 70, 58, 68, 46, 60, 40);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        default:
            break;
    }
}

void Head(cairo_t* cr, const Look& look) {
    Rgb ear = Mix(look.skin, Hex(0x000000), 0.08);
    SetColor(cr, ear);
    // The ears are centred on the sides of the face, at x 32.5 and 67.5. Drawn first, they lose
    // their inner halves under the face oval.
    cairo_arc(cr, 32.5, 46, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 67.5, 46, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    // A unit circle stretched to 17.5 by 20 becomes an oval from x 32.5 to 67.5 and y 24 to 64.
    // Cairo transforms points as they are added, so the path keeps its shape after the restore.
    // The skin colour is set afterwards because the restore brings the old colour back.
    cairo_save(cr);
    cairo_translate(cr, 50, 44);
    cairo_scale(cr, 17.5, 20);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, look.skin);
    cairo_fill(cr);
}

void HairFront(cairo_t* cr, const Look& look) {
    SetColor(cr, look.hairColor);
    switch (look.hair) {
        // These four share one fringe; what tells the last three apart was drawn by HairBehind.
        case Hair::Short:
        case Hair::Long:
        case Hair::Bun:
        case Hair::Ponytail:
            cairo_move_to(cr, 32, 42);
            cairo_curve_to(cr, 30, 22, 46, 20, 52, 22);
            cairo_curve_to(cr, 64, 22, 70, 30, 68, 42);
            cairo_curve_to(cr, 62, 34, 52, 31, 44, 33);
            cairo_curve_to(cr, 40, 34, 35, 37, 32, 42);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Hair::Bob:
            cairo_move_to(cr, 31, 46);
            cairo_curve_to(cr, 28, 22, 72, 22, 69, 46);
            cairo_curve_to(cr, 66, 36, 58, 32, 50, 33);
            cairo_curve_to(cr, 42, 32, 34, 36, 31, 46);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Hair::Curly:
            for (int i = 0; i < 9; ++i) {
                // Nine curls follow the upper half circle in steps of 22.5 degrees. Since y grows
                // downwards, angles from pi to 2 pi lie above the centre: curl 4 is at the top, at
                // (50, 23).
                double a = M_PI + i * M_PI / 8;
                cairo_new_sub_path(cr);
                cairo_arc(cr, 50 + 17 * std::cos(a), 40 + 17 * std::sin(a), 6.5, 0, 2 * M_PI);
            }
            cairo_fill(cr);
            break;
        case Hair::Spiky:
            cairo_move_to(cr, 32, 40);
            // Each turn adds a valley and then a tip. Turn 1 goes to (35.9, 27) and up to (38.7,
            // 16); the remainders vary the heights so that the spikes look uneven.
            for (int i = 0; i <= 6; ++i) {
                double x = 33 + i * 5.7;
                cairo_line_to(cr, x - 2.8, 30 - (i % 2) * 3);
                cairo_line_to(cr, x, 14 + (i % 3) * 2);
            }
            cairo_line_to(cr, 68, 40);
            cairo_curve_to(cr, 60, 32, 40, 32, 32, 40);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Hair::Bald:
            // Two separate patches at the temples, closed one by one and filled together.
            cairo_move_to(cr, 32.5, 44);
            cairo_curve_to(cr, 32, 38, 34, 36, 35, 36);
            cairo_line_to(cr, 35, 47);
            cairo_close_path(cr);
            cairo_move_to(cr, 67.5, 44);
            cairo_curve_to(cr, 68, 38, 66, 36, 65, 36);
            cairo_line_to(cr, 65, 47);
            cairo_close_path(cr);
            cairo_fill(cr);
            // A shine on the crown.
            cairo_save(cr);
            cairo_translate(cr, 44, 30);
            cairo_scale(cr, 5, 2.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColor(cr, Hex(0xFFFFFF), 0.35);
            cairo_fill(cr);
            break;
        case Hair::Cap:
            cairo_move_to(cr, 32, 38);
            cairo_curve_to(cr, 31, 18, 69, 18, 68, 38);
            cairo_close_path(cr);
            SetColor(cr, look.extra);
            cairo_fill(cr);
            // The peak reaches x 80, well past the side of the head, so the cap seems turned to
            // one side. It is drawn over the crown's lower edge.
            cairo_move_to(cr, 44, 36);
            cairo_curve_to(cr, 60, 33, 76, 35, 80, 40);
            cairo_curve_to(cr, 70, 41, 56, 40, 44, 39);
            cairo_close_path(cr);
            SetColor(cr, Mix(look.extra, Hex(0x000000), 0.3));
            cairo_fill(cr);
            cairo_arc(cr, 50, 21.5, 2, 0, 2 * M_PI);
            SetColor(cr, Hex(0xFFFFFF));
            cairo_fill(cr);
            break;
        case Hair::Beanie:
            cairo_move_to(cr, 31.5, 38);
            cairo_curve_to(cr, 31, 16, 69, 16, 68.5, 38);
            cairo_close_path(cr);
            SetColor(cr, look.extra);
            cairo_fill(cr);
            // The cuff spans y 33 to 40 and so hides the crown's straight edge at 38.
            RoundedRect(cr, 30, 33, 40, 7, 3);
            SetColor(cr, Mix(look.extra, Hex(0x000000), 0.2));
            cairo_fill(cr);
            cairo_arc(cr, 50, 16, 4.5, 0, 2 * M_PI);
            SetColor(cr, Hex(0xFFFFFF));
            cairo_fill(cr);
            break;
    }
}

void Face(cairo_t* cr, const Look& look) {
    Rgb ink = Hex(0x2A1E1A);
    SetColor(cr, ink);
    cairo_arc(cr, 43.5, 46, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 56.5, 46, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColor(cr, Hex(0xFFFFFF), 0.9);
    // Both glints are shifted 0.7 right and 0.7 up from their pupils, so the eyes seem lit from
    // the same side.
    cairo_arc(cr, 44.2, 45.3, 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 57.2, 45.3, 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
    // Brows in the hair colour, a gentle smile and warm cheeks.
    SetColor(cr, look.hair == Hair::Bald ? look.hairColor : Mix(look.hairColor, ink, 0.3));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 40, 41.5);
    cairo_curve_to(cr, 42, 40, 45, 40, 47, 41);
    cairo_move_to(cr, 53, 41);
    cairo_curve_to(cr, 55, 40, 58, 40, 60, 41.5);
    cairo_stroke(cr);
    // Mostly transparent, so the cheeks tint whatever skin colour lies below.
    SetColor(cr, Hex(0xE8706A), 0.28);
    cairo_arc(cr, 39.5, 53, 3.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 60.5, 53, 3.6, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColor(cr, Mix(look.skin, Hex(0x000000), 0.25));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 50, 48);
    cairo_line_to(cr, 48.8, 51.5);
    cairo_line_to(cr, 50.5, 51.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // With y growing downwards, angles from 0.2 pi to 0.8 pi trace the bottom of the circle, which
    // makes the smile. Its lowest point is at y 59.5.
    cairo_arc(cr, 50, 53, 6.5, 0.2 * M_PI, 0.8 * M_PI);
    SetColor(cr, Hex(0x8C2F2B));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
}

// Runs after Face because glasses, beard and moustache lie on top of the features.
void Props(cairo_t* cr, const Look& look) {
    switch (look.prop) {
        case Prop::Glasses:
            SetColor(cr, Hex(0x1E1E1E));
            cairo_set_line_width(cr, 1.6);
            cairo_new_path(cr);
            RoundedRect(cr, 37.5, 42, 11, 8.5, 3);
            RoundedRect(cr, 51.5, 42, 11, 8.5, 3);
            // The bridge joins the inner edges of the lenses, at x 48.5 and 51.5.
            cairo_move_to(cr, 48.5, 45);
            cairo_line_to(cr, 51.5, 45);
            cairo_stroke(cr);
            break;
        case Prop::Beard:
            cairo_move_to(cr, 33, 46);
            cairo_curve_to(cr, 34, 70, 66, 70, 67, 46);
            cairo_curve_to(cr, 64, 54, 60, 57, 50, 57);
            cairo_curve_to(cr, 40, 57, 36, 54, 33, 46);
            cairo_close_path(cr);
            SetColor(cr, look.hairColor);
            cairo_fill(cr);
            // The beard has just covered the smile that Face drew, so a mouth is drawn again on
            // top of it.
            cairo_new_path(cr);
            cairo_arc(cr, 50, 55, 4.5, 0.15 * M_PI, 0.85 * M_PI);
            SetColor(cr, Hex(0x8C2F2B));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            break;
        case Prop::Moustache:
            cairo_move_to(cr, 50, 52.5);
            cairo_curve_to(cr, 46, 50, 41, 51, 40, 55);
            cairo_curve_to(cr, 44, 53.5, 47, 55, 50, 54.5);
            cairo_curve_to(cr, 53, 55, 56, 53.5, 60, 55);
            cairo_curve_to(cr, 59, 51, 54, 50, 50, 52.5);
            cairo_close_path(cr);
            SetColor(cr, look.hairColor);
            cairo_fill(cr);
            break;
        case Prop::Earrings:
            SetColor(cr, look.extra);
            // At the x of the ears and just below them: an ear ends at y 50.5 and this ring is
            // centred at 52.5.
            cairo_arc(cr, 32.5, 52.5, 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 67.5, 52.5, 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Prop::Bowtie:
            // The two triangles meet at (50, 80), where the darker knot then covers their tips.
            cairo_move_to(cr, 50, 80);
            cairo_line_to(cr, 41, 75.5);
            cairo_line_to(cr, 41, 84.5);
            cairo_close_path(cr);
            cairo_move_to(cr, 50, 80);
            cairo_line_to(cr, 59, 75.5);
            cairo_line_to(cr, 59, 84.5);
            cairo_close_path(cr);
            SetColor(cr, look.extra);
            cairo_fill(cr);
            cairo_arc(cr, 50, 80, 2.2, 0, 2 * M_PI);
            SetColor(cr, Mix(look.extra, Hex(0x000000), 0.3));
            cairo_fill(cr);
            break;
        case Prop::None:
            break;
    }
}

}  // namespace

Image AvatarPainter::Paint(int index, int size) {
    // Must come before LOOKS is read, since the index goes straight into the array.
    if (index < 0 || index >= COUNT) {
        throw std::invalid_argument("no built-in avatar " + std::to_string(index));
    }
    Image image(size, size);
    // The canvas draws into the image's own pixels, so the image is declared first and outlives
    // it.
    Canvas canvas(image);
    cairo_t* cr = canvas.Context();
    // From here on all lengths are in hundredths of the size: at 80 pixels, a line of width 4 is
    // 3.2 pixels wide.
    cairo_scale(cr, size / 100.0, size / 100.0);
    const Look& look = LOOKS[index];

    // The rim covers radii 45.5 to 49.5, so it hides the edge of this clip at 47.
    cairo_arc(cr, 50, 50, 47, 0, 2 * M_PI);
    cairo_clip(cr);
    Backdrop(cr, look, index);
    HairBehind(cr, look);
    Body(cr, look);
    Head(cr, look);
    HairFront(cr, look);
    Face(cr, look);
    Props(cr, look);
    // The rim reaches beyond the clip circle and would lose its outer part if the clip stayed.
    cairo_reset_clip(cr);

    // A gold rim with a dark inner line sets the portrait off any background.
    cairo_new_path(cr);
    cairo_arc(cr, 50, 50, 47.5, 0, 2 * M_PI);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, 100);
    cairo_pattern_add_color_stop_rgb(rim, 0, 0.99, 0.88, 0.52);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.80, 0.60, 0.22);
    cairo_pattern_add_color_stop_rgb(rim, 1, 0.95, 0.80, 0.40);
    cairo_set_source(cr, rim);
    // The context holds its own reference to the pattern, so it can be released before the stroke.
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Lies along the rim's inner edge, covering radii 44.8 to 45.6.
    cairo_arc(cr, 50, 50, 45.2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    return image;
}

}  // namespace Tavrin::Art
