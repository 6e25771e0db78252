/*
 * Clears the inherited cache whenever the scale differs at all from the last one.
 */
#include "table_view/art/scaled_art_cache.h"

namespace Tavrin::Art {

void ScaledArtCache::Use(float scale) {
    if (scale == _scale)
        return;
    Clear();
    _scale = scale;
}

}  // namespace Tavrin::Art
