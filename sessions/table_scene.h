#pragma once
#include <functional>

#include "platform/engine/fwd.h"

namespace Tavrin {

// The table scene "Main" without its drawing: the seat template "Player", the seat slots, the
// round engine, the table controllers and their provider. A single-player table gets a fresh
// offline room service at every load. The graphical client decorates the scene with its seat
// views, HUD and human action panel.
class TableScene {
  public:
    using Decorate = std::function<void(Engine::World&)>;

    static void Register(Engine::World& world, Decorate decorate = {});
    static void Build(Engine::World& world);
    static void RegisterPlayerTemplate(Engine::World& world);
};

}  // namespace Tavrin
