#pragma once

namespace Tavrin::Art {

struct Image;

// Paints the table screen's background: the room, a felt table with a leather rail and the
// printed seat places of TableLayout. The layout is in the 1280x720 canvas and is scaled to the
// requested pixel size. Stateless.
class FeltPainter {
  public:
    static Image Paint(int width, int height);
};

}  // namespace Tavrin::Art
