#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace Tavrin {

class Banker;
class Player;

// How a seat acts: the seat switches its controller on when its betting window or turn opens
// and off when it ends, and the controller calls the seat's actions (Bet, Draw, Stand and, for
// the banker seat, CatchPlayer and CatchAllPlayers). The computer's AIPlayerController and
// the human's on-screen action panel derive from it. It does not own its seat.
class PlayerController : public Engine::Component {
  public:
    // None once the seat is gone.
    Tavrin::Player* Player() const { return _player.Get(); }
    void SetPlayer(Tavrin::Player* player);

    virtual bool Active() const { return _active; }
    virtual void SetActive(bool active) { _active = active; }

  protected:
    // The scene's round engine.
    Tavrin::Banker* Banker() const;

  private:
    Engine::Handle<Tavrin::Player> _player;
    bool _active = false;
};

}  // namespace Tavrin
