#pragma once
#include "platform/engine/component.h"
#include "platform/engine/fwd.h"

namespace Tavrin {

// Switches on exactly one of the table scene's two controllers when the scene loads: the
// single-player one for a single-player table, the multiplayer one otherwise. The other stays
// off until the scene is left.
class LevelManagerProvider : public Engine::Component {
  public:
    LevelManagerProvider(Engine::GameObject* singlePlayer, Engine::GameObject* multiPlayer)
        : _singlePlayerLevelManager(singlePlayer), _multiPlayerLevelManager(multiPlayer) {}

  protected:
    void Awake() override;

  private:
    Engine::GameObject* _singlePlayerLevelManager = nullptr;
    Engine::GameObject* _multiPlayerLevelManager = nullptr;
};

}  // namespace Tavrin
