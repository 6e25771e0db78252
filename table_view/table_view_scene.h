#pragma once
#include "platform/engine/fwd.h"

namespace Tavrin {

// Builds the drawn part of the table scene "Main" over the table engine's objects: the felt,
// the five seat views with their cards, chips, texts, rings, toasts and chat bubbles, the HUD
// with the in-table menu, the table-state line, the coin label and the sound switch, the human
// action panel with its catch tiles, and the game-over panel. The scene owns what it builds.
class TableViewScene {
  public:
    struct Options {
        // The computer routine plays the local seat (the panel still shows what it may do).
        bool autoPlay = false;
    };

    static void Decorate(Engine::World& world, Options options);
};

}  // namespace Tavrin
