#pragma once

#include <string>

namespace Tavrin::Art {

struct Image;

// Paints the table screen's background: the room, a felt table with a leather rail and the
// printed seat places of TableLayout. The layout is in the 1280x720 canvas and is scaled to the
// requested pixel size. The line printed along the arc is given in the player's language.
// Stateless.
class FeltPainter {
  public:
    static constexpr const char* IMPRINT = "BANKER PAYS EVEN MONEY";
    static Image Paint(int width, int height, const std::string& imprint = IMPRINT);
};

}  // namespace Tavrin::Art
