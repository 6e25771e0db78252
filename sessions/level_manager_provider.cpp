/*
 * Asks the game manager once, in Awake, whether this is a multiplayer table and gives the two
 * controller objects opposite active flags.
 */
#include "sessions/level_manager_provider.h"

#include "platform/engine/game_object.h"
#include "sessions/game_manager.h"

namespace Tavrin {

void LevelManagerProvider::Awake() {
    const bool multiPlayer = GameManager::MultiPlayer(GetWorld());
    if (_singlePlayerLevelManager)
        _singlePlayerLevelManager->SetActive(!multiPlayer);
    if (_multiPlayerLevelManager)
        _multiPlayerLevelManager->SetActive(multiPlayer);
}

}  // namespace Tavrin
