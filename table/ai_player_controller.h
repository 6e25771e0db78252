#pragma once
#include "platform/engine/task.h"
#include "table/player_controller.h"

namespace Tavrin {

// Plays a computer seat: bets when its betting window opens and draws, stands and (as the
// banker) catches in its turn, after random pauses and with randomised choices. Made once per
// computer seat, on the seat's object, by PlayerExtensions::SetAsAIPlayer. Each activation runs
// one play routine; deactivation stops it at once, so it never outlives its turn.
class AIPlayerController : public PlayerController {
  public:
    bool Active() const override { return _active; }
    void SetActive(bool active) override;

    // The bet this seat makes now: whole minimum bets, within what the banker can match per
    // seat, and never more than the seat's own balance.
    int ChooseBet();

  private:
    Engine::Task StartPlay();
    double Beat() const;

    bool _active = false;
};

}  // namespace Tavrin
