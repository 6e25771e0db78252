/*
 * Resets cairo first, because its cached fonts hold fontconfig objects that FcFini needs released.
 */
#include "table_view/art/shared_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace Tavrin::Art {

void ReleaseSharedCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace Tavrin::Art
