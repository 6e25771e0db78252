/*
 * Ties a controller to its seat through a handle and finds the round engine through its own world.
 */
#include "table/player_controller.h"

#include "table/banker.h"
#include "table/player.h"

namespace Tavrin {

void PlayerController::SetPlayer(Tavrin::Player* player) {
    _player = Engine::HandleOf(player);
}

Tavrin::Banker* PlayerController::Banker() const {
    return Tavrin::Banker::Instance(GetWorld());
}

}  // namespace Tavrin
