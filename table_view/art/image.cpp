/*
 * Fills a pixel buffer with transparent black and saves it as PNG through a temporary cairo
 * surface laid over the same memory. A bad size throws, while a failed save is reported in the
 * returned string.
 */
#include "table_view/art/image.h"

#include <cairo.h>

#include <stdexcept>

namespace Tavrin::Art {

Image::Image(int w, int h) {
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) {
        throw std::invalid_argument("picture size " + std::to_string(w) + "x" + std::to_string(h) +
                                    " is out of range");
    }
    width = w;
    height = h;
    // One side is widened to size_t before multiplying, so the product is not computed in int.
    pixels.assign(static_cast<std::size_t>(w) * h, 0u);
}

std::string Image::WritePng(const std::string& path) const {
    if (Empty()) {
        return "the picture is empty";
    }
    // cairo only reads the pixels here; the cast does not lead to a write.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data()));
    // The surface borrows the pixels, so destroying it leaves the picture intact. Rows are
    // unpadded: 100 pixels wide gives a stride of 400 bytes.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
    }
    return {};
}

}  // namespace Tavrin::Art
