#pragma once
#include "platform/engine/event.h"
#include "platform/engine/task.h"
#include "sessions/level_manager.h"

namespace Tavrin::SinglePlayer {

// The table controller of a game against computer seats on the device. It seats the local
// human in slot 0 and computer seats in the other slots, chooses the banker before every round,
// hands each round to the round engine and, after each completed round, decides whether another
// follows. Every seat operation goes through the offline room service of the table scene.
class LevelManager : public Tavrin::LevelManager {
  public:
    static constexpr float WAIT_AFTER_ROUND = 5.0f;
    static constexpr float WAIT_BEFORE_START = 2.0f;
    static constexpr float RESTART_TIME = 5.0f;

    void StartTheGame() override;

  protected:
    void Start() override;

  private:
    Engine::Task SetUp();
    Engine::Task StartTheGameEnumerator(int bankerId);
    Engine::Task BankerOnGameCompleted();
    void MakeSeats();

    Engine::Subscription _gameCompleted;
};

}  // namespace Tavrin::SinglePlayer
