#include "sessions/level_manager.h"

#include <algorithm>

#include "backend/resource_manager.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "table/player.h"
#include "table/seat_slots.h"

namespace Tavrin {

void LevelManager::Awake() {
    Rooms::NetworkSingletonInScene<LevelManager>::Awake();
    _roomInfo = ResourceManager::GetRoomInfoById(GameManager::RoomInfo(GetWorld()));
}

float LevelManager::TimeLeftToRestart() const {
    if (_counting)
        return static_cast<float>(std::max(0.0, _counterEnd - GetWorld().GetClock().Time()));
    return _timeLeftToRestart;
}

Player* LevelManager::MyPlayer() const {
    return players.empty() ? nullptr : players.front().Get();
}

std::vector<SeatPresenter*> LevelManager::Adapters() const {
    std::vector<SeatPresenter*> adapters;
    if (auto* slots = SeatSlots::Instance(GetWorld()))
        for (int i = 0; i < slots->Count(); ++i)
            adapters.push_back(slots->View(i));
    return adapters;
}

std::vector<Player*> LevelManager::Players() const {
    std::vector<Player*> copy;
    copy.reserve(players.size());
    for (const auto& seat : players)
        copy.push_back(seat.Get());
    return copy;
}

bool LevelManager::CanBet(const Player* seat) const {
    return seat && seat->Status() != PlayerStatus::GameOver && seat->PlayerBalance() >= MinBet();
}

bool LevelManager::CanHoldBank(const Player* seat, const std::vector<Player*>& seats) const {
    if (!CanBet(seat))
        return false;
    long long others = 0;
    for (const auto* other : seats)
        if (other && other != seat && CanBet(other))
            ++others;
    return seat->PlayerBalance() >= others * MinBet();
}

void LevelManager::StartGameStarterCounter(float time) {
    if (_counter.IsRunning())
        StopCoroutine(_counter);
    _counting = false;
    _counter = StartCoroutine(RestartCounter(time));
    SetCurrentState(State::Starting);
}

void LevelManager::StopGameStarterCounter() {
    StopAllCoroutines();
    _counting = false;
    SetCurrentState(State::Waiting);
}

void LevelManager::StopTable() {
    OnGameFinished();
    TableOver.Invoke();
}

Engine::Task LevelManager::RestartCounter(float time) {
    SetTimeLeftToRestart(time);
    _counterEnd = GetWorld().GetClock().Time() + time;
    _counting = true;
    while (TimeLeftToRestart() > 0) {
        double step = TimeLeftToRestart();
        // Other clients show the countdown from the written value: keep it fresh for them.
        if (auto* rooms = RoomService(); rooms && rooms->PlayerCount() > 1)
            step = std::min(step, 0.1);
        co_await Engine::WaitForSeconds{step};
        SetTimeLeftToRestart(TimeLeftToRestart());
    }
    _counting = false;
    SetTimeLeftToRestart(0);
    StartTheGame();
}

}  // namespace Tavrin
