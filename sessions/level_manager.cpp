/*
 * Holds the rules both table controllers share: who may bet, who may hold the bank, and when the
 * next round starts. The countdown is a coroutine that ends by calling StartTheGame, which the
 * derived controller supplies. Seats are held as handles, so the pointers taken from them may be
 * null and are tested before use.
 */
#include "sessions/level_manager.h"

#include <algorithm>

#include "backend/resource_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/seat_slots.h"

namespace Tavrin {

namespace {
constexpr const char* NO_BANKER = "Player Not Found Something went Wrong";
}

// The room is looked up once, from the record GameManager kept across the scene switch. If none is
// found, MinBet is 0.
void LevelManager::Awake() {
    Rooms::NetworkSingletonInScene<LevelManager>::Awake();
    _roomInfo = ResourceManager::GetRoomInfoById(GameManager::RoomInfo(GetWorld()));
}

// During a countdown the result comes from the stored end time and stops at 0; otherwise it is the
// last value written.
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

// Empty slots stay in the copy as null, so an index here is still the slot number.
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

// With a minimum bet of 100 and three other seats able to bet, the candidate needs 300. Seats that
// cannot bet add nothing, and the count is a long long so that the product is not limited to int.
bool LevelManager::CanHoldBank(const Player* seat, const std::vector<Player*>& seats) const {
    if (!CanBet(seat))
        return false;
    long long others = 0;
    for (const auto* other : seats)
        if (other && other != seat && CanBet(other))
            ++others;
    return seat->PlayerBalance() >= others * MinBet();
}

// Clearing the flag makes TimeLeftToRestart return the written value until the new countdown has
// set its own end time.
void LevelManager::StartGameStarterCounter(float time) {
    if (_counter.IsRunning())
        StopCoroutine(_counter);
    _counting = false;
    _counter = StartCoroutine(RestartCounter(time));
    SetCurrentState(State::Starting);
}

// Stops every coroutine of this controller, not just the countdown, and returns the table to
// Waiting; StopCounter is the narrower call.
void LevelManager::StopGameStarterCounter() {
    StopAllCoroutines();
    _counting = false;
    SetCurrentState(State::Waiting);
}

int LevelManager::CountAvailable() const {
    int count = 0;
    for (auto* seat : Players())
        if (seat && seat->Status() == PlayerStatus::Available)
            ++count;
    return count;
}

// Draws at random when no next seat is asked for or no banker is set yet; otherwise it walks the
// seats in order.
Player* LevelManager::FindBanker(bool nextPlayer) {
    const auto seats = Players();
    auto* banker = Banker::Instance(GetWorld());
    Player* current = banker ? banker->Player() : nullptr;
    if (!nextPlayer || !current) {
        std::vector<Player*> candidates;
        for (auto* seat : seats)
            if (CanHoldBank(seat, seats))
                candidates.push_back(seat);
        if (candidates.empty()) {
            GetWorld().GetLog().Write(NO_BANKER);
            return nullptr;
        }
        return candidates[static_cast<std::size_t>(
            GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size())))];
    }
    const int n = static_cast<int>(seats.size());
    const auto at = std::find(seats.begin(), seats.end(), current);
    // A banker who is no longer in the array counts as slot 0, so the walk then starts at slot 1.
    const int b = at == seats.end() ? 0 : static_cast<int>(at - seats.begin());
    // With four seats and the banker in slot 2, the order is 3, 0, 1, 2. The current banker comes
    // last and keeps the bank only when no other seat can hold it.
    for (int k = 1; k <= n; ++k) {
        Player* seat = seats[static_cast<std::size_t>((b + k) % n)];
        if (CanHoldBank(seat, seats))
            return seat;
    }
    GetWorld().GetLog().Write(NO_BANKER);
    return nullptr;
}

void LevelManager::StopCounter() {
    if (_counter.IsRunning())
        StopCoroutine(_counter);
    _counting = false;
}

// The state is set before the event is raised, so listeners run after the change to Over.
void LevelManager::StopTable() {
    OnGameFinished();
    TableOver.Invoke();
}

Engine::Task LevelManager::RestartCounter(float time) {
    SetTimeLeftToRestart(time);
    // The end time must be set before the flag, because TimeLeftToRestart relies on it as soon as
    // the flag is true.
    _counterEnd = GetWorld().GetClock().Time() + time;
    _counting = true;
    while (TimeLeftToRestart() > 0) {
        // Alone, a 5 second countdown is a single wait of 5 seconds; with a second player in the
        // room it is cut into waits of at most 0.1 seconds.
        double step = TimeLeftToRestart();
        // Other clients show the countdown from the written value: keep it fresh for them.
        if (auto* rooms = RoomService(); rooms && rooms->PlayerCount() > 1)
            step = std::min(step, 0.1);
        co_await Engine::WaitForSeconds{step};
        SetTimeLeftToRestart(TimeLeftToRestart());
    }
    // The flag is cleared first, so from here on the time left reads as the 0 written next.
    _counting = false;
    SetTimeLeftToRestart(0);
    StartTheGame();
}

}  // namespace Tavrin
