#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Tavrin {

class Player;

// A tappable tile that the banker's action panel places over a player's seat view to catch
// that player. Each frame it follows the catch point of its seat's view. Lives on the tile's
// object, which has a Button.
class CatchTileUI : public Engine::Component {
  public:
    Tavrin::Player* Player() const { return _player.Get(); }
    // Stores the seat and places the tile at once.
    void SetPlayer(Tavrin::Player* player);
    bool Active() const;
    void SetActive(bool active);

    Engine::Event<CatchTileUI&> Clicked;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Place();

    Engine::Handle<Tavrin::Player> _player;
};

}  // namespace Tavrin
