#pragma once
#include <functional>
#include <memory>

#include "platform/engine/fwd.h"

namespace Rooms {
class RoomService;
}

namespace Tavrin {

// The table scene "Main" without its drawing: the seat template "Player", the seat slots, the
// round engine, the table controllers and their provider. A single-player table gets a fresh
// offline room service at every load, a multiplayer one the online room service. The graphical client
// decorates the scene with its seat views, HUD and human action panel.
class TableScene {
  public:
    using Decorate = std::function<void(Engine::World&)>;

    static void Register(Engine::World& world, Decorate decorate = {});
    static void Build(Engine::World& world);
    static void RegisterPlayerTemplate(Engine::World& world);
    // The room service of online tables (the network adapter, or an in-process one); every load
    // of a multiplayer table makes it the world's room service again, since a single-player
    // table puts an offline one in its place.
    static void SetOnlineRooms(Engine::World& world, std::shared_ptr<Rooms::RoomService> rooms);
};

}  // namespace Tavrin
