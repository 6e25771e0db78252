/*
 * Draws a picture with cairo in memory and returns it as PNG bytes; the colour follows from the
 * user id, and the shapes scale with size.
 */
#include "services/profile_picture.h"

#include <cairo.h>

#include <cmath>
#include <functional>

#include "services/social_user.h"

namespace Tavrin::Services {

namespace {

// cairo hands over the encoded PNG in pieces; closure is the string that collects them.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string ProfilePicture::Png(const SocialUser& user, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    std::size_t hash = std::hash<std::string>{}(user.id);
    // Hue in sixths of the colour circle. A hash remainder of 90 gives hue 1.5, x 0.5 and sector
    // 1, whose order puts 0.75 in green, 0.375 in red and the fixed 0.2 in blue.
    double hue = static_cast<double>(hash % 360) / 60.0;
    double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
    double rgb[3] = {0, 0, 0};
    int sector = static_cast<int>(hue) % 6;
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    rgb[order[sector][0]] = 0.75;
    rgb[order[sector][1]] = 0.75 * x;
    rgb[order[sector][2]] = 0.2;
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
    cairo_arc(cr, size / 2.0, size / 2.0, size * 0.45, 0, 2 * M_PI);
    cairo_fill(cr);
    // A plain silhouette: text would pull in the font system, which a server does not need.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, size / 2.0, size * 0.38, size * 0.15, 0, 2 * M_PI);
    cairo_fill(cr);
    // In cairo y grows downwards, so the angles from pi to 2 pi draw the upper half: the
    // shoulders.
    cairo_arc(cr, size / 2.0, size * 0.86, size * 0.28, M_PI, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, Append, &png);
    cairo_surface_destroy(surface);
    return png;
}

}  // namespace Tavrin::Services
