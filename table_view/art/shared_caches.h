#pragma once

namespace Tavrin::Art {

// Frees the process-wide font and glyph caches that cairo and fontconfig keep after painting
// text. Call once when the process is done painting (at exit): leak checkers otherwise report
// those caches. Painting again afterwards is allowed; the caches are rebuilt.
void ReleaseSharedCaches();

}  // namespace Tavrin::Art
