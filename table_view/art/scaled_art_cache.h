#pragma once
#include "table_view/art/art_cache.h"

namespace Tavrin::Art {

// A picture cache that keeps the pictures of one window scale only: when the scale changes, the
// old set goes before the new one is painted, so that resizing the window (a new scale at every
// step of a drag) does not pile up pictures. Main thread only, like ArtCache.
class ScaledArtCache : public ArtCache {
  public:
    // Call before painting at a scale.
    void Use(float scale);
    float Scale() const { return _scale; }

  private:
    float _scale = 0;
};

}  // namespace Tavrin::Art
