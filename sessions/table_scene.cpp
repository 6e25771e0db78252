/*
 * Assembles the table scene and picks its room service by game mode. Register stores a loader that
 * runs Build and then the optional decoration, so the decorator finds the objects already made.
 * The online service sits in a per-world slot, which SetOnlineRooms or the first multiplayer load
 * fills and later loads reuse.
 */
#include "sessions/table_scene.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/offline_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager_provider.h"
#include "sessions/multi_player/level_manager.h"
#include "sessions/single_player/level_manager.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/seat_slots.h"

namespace Tavrin {

namespace {
struct OnlineRoomsSlot {
    std::shared_ptr<Rooms::RoomService> rooms;
};
}  // namespace

void TableScene::SetOnlineRooms(Engine::World& world, std::shared_ptr<Rooms::RoomService> rooms) {
    // This only stores the service; Build installs it at the next multiplayer load, and a filled
    // slot keeps the settings' factory from being asked.
    world.GetOrCreate<OnlineRoomsSlot>().rooms = std::move(rooms);
}

void TableScene::RegisterPlayerTemplate(Engine::World& world) {
    world.RegisterTemplate("Player", [](Engine::GameObject& object) {
        object.AddComponent<Rooms::NetworkObject>();
        object.AddComponent<Player>();
    });
}

void TableScene::Register(Engine::World& world, Decorate decorate) {
    RegisterPlayerTemplate(world);
    world.RegisterScene(GameManager::MAIN_SCENE, [decorate](Engine::World& w) {
        Build(w);
        if (decorate)
            decorate(w);
    });
}

void TableScene::Build(Engine::World& world) {
    if (!GameManager::MultiPlayer(world))
        world.SetService<Rooms::RoomService>(std::make_shared<Rooms::OfflineRooms>(world));
    else {
        // One room service per world for online tables, made by the program's factory on the
        // first online load and kept across loads, so the relay link outlives a scene change.
        auto& online = world.GetOrCreate<OnlineRoomsSlot>();
        // Without settings, or when the factory returns null, the slot stays empty, no service is
        // set here, and the next load tries again.
        if (!online.rooms)
            if (auto* settings = world.Find<RoomNetworkSettings>())
                online.rooms = settings->MakeOnlineRooms(world);
        if (online.rooms)
            world.SetService<Rooms::RoomService>(online.rooms);
    }
    // The single-player controller looks up both of these before it seats anyone.
    world.CreateObject("SeatSlots")->AddComponent<SeatSlots>();
    world.CreateObject("Banker")->AddComponent<Banker>();

    Engine::GameObject* singlePlayer = world.CreateObject("SinglePlayerLevelManager");
    // Each controller object is switched off before its component is added, and Build leaves both
    // inactive; the provider receives the pair.
    singlePlayer->SetActive(false);
    singlePlayer->AddComponent<SinglePlayer::LevelManager>();
    Engine::GameObject* multiPlayer = world.CreateObject("MultiPlayerLevelManager");
    multiPlayer->SetActive(false);
    multiPlayer->AddComponent<Rooms::NetworkObject>();
    multiPlayer->AddComponent<MultiPlayer::LevelManager>();
    world.CreateObject("LevelManagerProvider")->AddComponent<LevelManagerProvider>(singlePlayer, multiPlayer);
}

}  // namespace Tavrin
