/*
 * Gives a seat its controller: a new component on the seat's own object, or the human controller
 * kept in a per-world slot. The slot is read once, at the call of SetAsLocalPlayer, so a
 * controller registered later does not reach a seat already set up.
 */
#include "table/player_extensions.h"

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "table/ai_player_controller.h"
#include "table/player.h"

namespace Tavrin {

namespace {
// Holds a handle, not a pointer, so that the slot reads as none once the controller is gone.
struct LocalControllerSlot {
    Engine::Handle<PlayerController> controller;
};
}  // namespace

PlayerController* LocalController::Get(const Engine::World& world) {
    auto* slot = world.Find<LocalControllerSlot>();
    return slot ? slot->controller.Get() : nullptr;
}

PlayerController* LocalController::Get() {
    const Engine::World* world = Engine::World::Current();
    return world ? Get(*world) : nullptr;
}

void LocalController::Set(Engine::World& world, PlayerController* controller) {
    world.GetOrCreate<LocalControllerSlot>().controller = Engine::HandleOf(controller);
}

void LocalController::Set(PlayerController* controller) {
    Set(Engine::World::RequireCurrent(), controller);
}

void PlayerExtensions::SetAsAIPlayer(Player& seat) {
    auto* controller = seat.GetGameObject().AddComponent<AIPlayerController>();
    seat.SetController(controller);
}

void PlayerExtensions::SetAsLocalPlayer(Player& seat, PlayerController* controller) {
    seat.SetLocalPlayer(true);
    // A given controller wins over the registered one; with neither, the seat is handed null.
    seat.SetController(controller ? controller : LocalController::Get(seat.GetWorld()));
}

}  // namespace Tavrin
