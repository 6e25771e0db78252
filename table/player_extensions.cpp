#include "table/player_extensions.h"

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "table/ai_player_controller.h"
#include "table/player.h"

namespace Tavrin {

namespace {
struct LocalControllerSlot {
    Engine::Handle<PlayerController> controller;
};
}  // namespace

PlayerController* LocalController::Get() {
    Engine::World* world = Engine::World::Current();
    if (!world)
        return nullptr;
    auto* slot = world->Find<LocalControllerSlot>();
    return slot ? slot->controller.Get() : nullptr;
}

void LocalController::Set(PlayerController* controller) {
    Engine::World* world = Engine::World::Current();
    if (!world)
        return;
    world->GetOrCreate<LocalControllerSlot>().controller = Engine::HandleOf(controller);
}

void PlayerExtensions::SetAsAIPlayer(Player& seat) {
    auto* controller = seat.GetGameObject().AddComponent<AIPlayerController>();
    seat.SetController(controller);
}

void PlayerExtensions::SetAsLocalPlayer(Player& seat, PlayerController* controller) {
    seat.SetLocalPlayer(true);
    seat.SetController(controller ? controller : LocalController::Get());
}

}  // namespace Tavrin
