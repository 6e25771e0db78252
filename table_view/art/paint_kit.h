#pragma once
// Small drawing helpers shared by the painters: colours, rounded shapes and centred text.

#include <cstdint>

typedef struct _cairo cairo_t;

namespace Tavrin::Art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);

enum class Font { Sans, SansCondensed, Serif };

void SetColor(cairo_t* cr, Rgb color, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void SelectFont(cairo_t* cr, Font font, bool bold, double size);
// Draws one line with its ink box centred on (cx, cy); squeezed sideways to fit maxWidth when given.
void TextCentered(cairo_t* cr, const char* text, double cx, double cy, double size, Font font, bool bold,
                  double maxWidth = 0);
// Draws the text around a circle of the given radius, centred on the angle (radians, 0 = up).
void TextOnArc(cairo_t* cr, const char* text, double cx, double cy, double radius, double angle, double size,
               Font font, bool bold, bool inside);

}  // namespace Tavrin::Art
