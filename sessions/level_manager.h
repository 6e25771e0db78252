#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "backend/room_info.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "platform/rooms/network_singleton_in_scene.h"

namespace Tavrin {

class Player;
class SeatPresenter;

// The abstract base of the two table controllers: the table's state, the round counters, the
// seat array and the restart countdown that starts the next round. The table scene holds both
// controllers; only the enabled one runs and registers as the instance. The single-player
// controller keeps the state in fields, the multiplayer one in room properties.
//
// Banker-holding rule, used everywhere a banker is chosen or kept: a seat can hold the bank
// when it can bet itself and can cover the minimum bet of every other seat that can bet.
class LevelManager : public Rooms::NetworkSingletonInScene<LevelManager> {
  public:
    enum class State : std::int32_t { None = 0, Waiting = 1, Starting = 2, Playing = 3, Over = 4 };

    virtual State CurrentState() const { return _currentState; }
    virtual void SetCurrentState(State state) { _currentState = state; }
    // While this client counts down, the time left is read from the clock, so it is exact in
    // every frame without being written in every frame.
    virtual float TimeLeftToRestart() const;
    virtual void SetTimeLeftToRestart(float time) { _timeLeftToRestart = time; }
    virtual int GameCount() const { return _gameCount; }
    virtual void SetGameCount(int count) { _gameCount = count; }
    virtual int CurrentBankerGameCount() const { return _currentBankerGameCount; }
    virtual void SetCurrentBankerGameCount(int count) { _currentBankerGameCount = count; }
    // Slot 0 of the seat array, or none.
    virtual Player* MyPlayer() const;
    virtual void StartTheGame() = 0;
    // Starts the restart countdown; a countdown already running is replaced, never doubled.
    virtual void StartGameStarterCounter(float time);
    virtual void StopGameStarterCounter();

    void OnGameStarted() { SetCurrentState(State::Playing); }
    void OnGameFinished() { SetCurrentState(State::Over); }

    // The seat views of the scene, in slot order (none where a slot has no view).
    std::vector<SeatPresenter*> Adapters() const;
    // A copy of the seat array; a slot whose seat is gone reads as none.
    std::vector<Player*> Players() const;
    // The table kind being played (read once when the controller wakes).
    const std::optional<Model::RoomInfo>& RoomInfo() const { return _roomInfo; }
    int MinBet() const { return _roomInfo ? _roomInfo->MinBet() : 0; }

    // The banker-holding rule over the given seats (the candidate among them or not).
    bool CanBet(const Player* seat) const;
    bool CanHoldBank(const Player* seat, const std::vector<Player*>& seats) const;
    // The banker seat among the seat array's: at random among those that can hold the bank, or
    // (nextPlayer) the next one in seat order after the current banker. None, with the log line
    // "Player Not Found Something went Wrong", when no seat can.
    Player* FindBanker(bool nextPlayer);

    // Raised when play at this table stops for good (the game-over state).
    Engine::Event<> TableOver;

  protected:
    void Awake() override;
    // Play at this table has stopped: the game-over state.
    void StopTable();
    int CountAvailable() const;
    // Stops the restart countdown alone, leaving the state as it is.
    void StopCounter();
    bool Counting() const { return _counting; }

    std::vector<Engine::Handle<Player>> players;

  private:
    Engine::Task RestartCounter(float time);

    State _currentState = State::None;
    float _timeLeftToRestart = 0;
    int _gameCount = 0;
    int _currentBankerGameCount = 0;
    std::optional<Model::RoomInfo> _roomInfo;
    Engine::TaskHandle _counter;
    double _counterEnd = 0;
    bool _counting = false;
};

}  // namespace Tavrin
