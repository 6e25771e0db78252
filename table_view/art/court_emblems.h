#pragma once
// The headwear that tells the court cards apart: the king's crown, the queen's tiara and the
// jack's plumed cap, each drawn about 34 units wide centred on the origin, trimmed in the robe colour.

typedef struct _cairo cairo_t;

namespace Tavrin::Art {

struct Rgb;

void PaintCrown(cairo_t* cr, const Rgb& robe);
void PaintTiara(cairo_t* cr, const Rgb& robe);
void PaintPlumedCap(cairo_t* cr, const Rgb& robe);

}  // namespace Tavrin::Art
