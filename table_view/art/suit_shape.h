#pragma once
// The four suit symbols as vector paths, drawn in a box `size` high centred on (cx, cy).

typedef struct _cairo cairo_t;

namespace Tavrin::Art {

struct Rgb;

void AppendSuitPath(cairo_t* cr, int suit, double cx, double cy, double size);
void FillSuit(cairo_t* cr, int suit, double cx, double cy, double size, const Rgb& color,
              bool upsideDown = false);

}  // namespace Tavrin::Art
