/*
 * Opens a cairo context directly on an image's pixels, so drawing needs no copy back; the pixels
 * must stay in place while the canvas lives.
 */
#include "table_view/art/canvas.h"

#include <cairo.h>

#include "table_view/art/image.h"

namespace Tavrin::Art {

Canvas::Canvas(Image& image) {
    auto* data = reinterpret_cast<unsigned char*>(image.pixels.data());
    _surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height,
                                                   image.width * 4);
    _cr = cairo_create(_surface);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_GOOD);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, text keeps its proportions at every picture size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(_cr, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    // The flush completes pending drawing into the pixels before the surface goes.
    cairo_destroy(_cr);
    cairo_surface_flush(_surface);
    cairo_surface_destroy(_surface);
}

}  // namespace Tavrin::Art
