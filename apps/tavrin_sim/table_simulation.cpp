/*
 * Plays a table in a world of its own and audits the chips, bets and results after each round. The
 * constructor chooses the table kind, registers the scene and loads the game; OnSceneLoaded then
 * subscribes to the new table's events, and Step moves the clock so that those events reach
 * OnRoundStarted and OnRoundCompleted. A failed check is kept as the violation, while a round that
 * passes is added to the count Report prints. Callers must see Ready() before the first Step,
 * because a constructor that stops early has set an error and loaded no game.
 */
#include "apps/tavrin_sim/table_simulation.h"

#include <cstdlib>
#include <ostream>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "rules/hand_type.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager.h"
#include "sessions/table_scene.h"
#include "table/ai_player_controller.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_extensions.h"

namespace {

constexpr double MIN_STEP = 0.02;
constexpr double MAX_STEP = 30.0;
// Game seconds after which a round, or the wait for the next one, counts as stuck.
constexpr double STUCK_AFTER = 3600.0;

}  // namespace

// The world exists and its Scope is entered before the first ResourceManager call, and the scope
// lasts until the constructor returns.
TableSimulation::TableSimulation(std::uint64_t seed, const std::string& roomId) : _seed(seed) {
    Engine::WorldOptions options;
    options.seed = seed;
    // Setting TAVRIN_SIM_LOG to anything, even an empty value, turns the quiet log off.
    options.quietLog = std::getenv("TAVRIN_SIM_LOG") == nullptr;
    _world = std::make_unique<Engine::World>(options);
    Engine::World::Scope scope(*_world);

    // `room` stays empty both for an unknown id and for an empty configuration; the check below
    // tells the two apart by roomId.
    auto room =
        roomId.empty() ? std::optional<Tavrin::Model::RoomInfo>{} : ResourceManager::GetRoomInfoById(roomId);
    if (roomId.empty()) {
        const auto rooms = ResourceManager::RoomInfos();
        if (!rooms.empty())
            room = rooms.front();
    }
    if (!room) {
        _error = roomId.empty() ? "no table kind is configured" : "no table kind with id '" + roomId + "'";
        return;
    }
    // A seat must be able to pay at least one minimum bet: 50 chips with a minimum of 100 is
    // refused, and so is a minimum of 0.
    if (room->MinBet() <= 0 || room->Chips() < room->MinBet()) {
        _error = "table kind '" + room->Id() + "' cannot be played (chips " + std::to_string(room->Chips()) +
                 ", minimum bet " + std::to_string(room->MinBet()) + ")";
        return;
    }
    _chips = room->Chips();
    _data.MultiPlayer = false;
    _data.RoomInfoId = room->Id();

    // The human's seat is played by the computer, through the controller slot of the human panel.
    Tavrin::TableScene::Register(*_world, [](Engine::World& world) {
        auto* controller = world.CreateObject("LocalController")->AddComponent<Tavrin::AIPlayerController>();
        Tavrin::LocalController::Set(world, controller);
    });
    // Both subscriptions are made before LoadTheGame, so the first scene load and the first coin
    // report cannot be missed.
    _sceneLoaded = _world->SceneLoaded.Subscribe([this](const std::string&) { OnSceneLoaded(); });
    _earned =
        ResourceManager::EarnedCoins(*_world).Subscribe([this](int coins) { _reportedThisTable += coins; });
    Tavrin::GameManager::LoadTheGame(*_world, _data);
}

// The subscriptions hold callbacks that capture `this`, so they are released before the world, and
// the world is destroyed inside its own scope.
TableSimulation::~TableSimulation() {
    if (!_world)
        return;
    Engine::World::Scope scope(*_world);
    _sceneLoaded.Reset();
    _earned.Reset();
    _started.Reset();
    _completed.Reset();
    _tableOver.Reset();
    _world.reset();
}

// Runs for the first table and again after each restart. The per-table values start over, and
// assigning the three subscriptions replaces those of the previous table's banker and level.
void TableSimulation::OnSceneLoaded() {
    ++_tables;
    _reportedThisTable = 0;
    _roundRunning = false;
    _roundStartedAt = _world->GetClock().Time();
    auto* banker = Tavrin::Banker::Instance(*_world);
    auto* level = Tavrin::LevelManager::Instance(*_world);
    if (!banker || !level)
        return Fail("the table scene has no round engine or table controller");
    _started = banker->GameStarted.Subscribe([this] { OnRoundStarted(); });
    _completed = banker->GameCompleted.Subscribe([this] { OnRoundCompleted(); });
    // The event only sets a flag; the reload waits for the next Step, so the scene is not replaced
    // while its own event is still being raised.
    _tableOver = level->TableOver.Subscribe([this] { _restartPending = true; });
}

// Keeps the first failure, since later ones may be mere consequences of it. The round that fails
// is not yet counted, hence the + 1: after 41 good rounds the failure names round 42.
void TableSimulation::Fail(const std::string& what) {
    if (!_violation)
        _violation = Failure{_rounds + 1, what};
}

void TableSimulation::Step() {
    Engine::World::Scope scope(*_world);
    // The flag is cleared before the load, so a TableOver raised from then on asks for another
    // restart.
    if (_restartPending) {
        _restartPending = false;
        Tavrin::GameManager::LoadTheGame(*_world, _data);
    }
    _world->AdvanceToNextWake(MIN_STEP, MAX_STEP);
    // _roundStartedAt is also set when a round completes and when a scene loads, so one limit
    // covers both a round that hangs and a next round that never starts.
    if (_world->GetClock().Time() - _roundStartedAt > STUCK_AFTER)
        Fail(_roundRunning ? "the round did not complete" : "no round started after the last one");
}

void TableSimulation::OnRoundStarted() {
    if (_roundRunning)
        return Fail("a round started while another was running");
    _roundRunning = true;
    _completionsThisRound = 0;
    _roundStartedAt = _world->GetClock().Time();
    if (auto* banker = Tavrin::Banker::Instance(*_world))
        ++_bankCount[banker->PlayerId()];
}

// _roundRunning is cleared before the checks, so a second GameCompleted for the same round fails
// at the top. Each failed check returns early, which leaves _rounds and the final balances as they
// were after the last good round.
void TableSimulation::OnRoundCompleted() {
    if (!_roundRunning)
        return Fail("GameCompleted was raised twice, or without a round");
    _roundRunning = false;
    _roundStartedAt = _world->GetClock().Time();
    auto* banker = Tavrin::Banker::Instance(*_world);
    auto* level = Tavrin::LevelManager::Instance(*_world);
    if (!banker || !level)
        return Fail("the round engine or the table controller is gone");

    // Chips may only change seats, so the total stays fixed. With four seats of 1000 chips,
    // balances of 1300, 900, 900 and 900 still add up to 4000; the sum is 64-bit so that large
    // balances cannot overflow an int.
    long long sum = 0;
    const auto seats = level->Players();
    for (auto* seat : seats) {
        if (!seat)
            return Fail("a seat has gone");
        if (seat->PlayerBalance() < 0)
            return Fail("seat " + std::to_string(seat->Id()) + " has a negative balance " +
                        std::to_string(seat->PlayerBalance()));
        sum += seat->PlayerBalance();
    }
    const long long expected = static_cast<long long>(_chips) * static_cast<long long>(seats.size());
    if (sum != expected)
        return Fail("the seats hold " + std::to_string(sum) + " chips instead of " +
                    std::to_string(expected));
    // The first seat is taken as the local one. If it began with 1000 chips and the coin store
    // reported +200 and -50, its balance must be 1150.
    if (!seats.empty() && seats.front()->PlayerBalance() != _chips + _reportedThisTable)
        return Fail("the coin store recorded " + std::to_string(_reportedThisTable) +
                    " for the local seat, whose balance is " +
                    std::to_string(seats.front()->PlayerBalance()) + " of " + std::to_string(_chips));
    if (banker->TotalCurrentBet() != 0 || banker->CurrentPlayerAndBets().Count() != 0)
        return Fail("bets are still open after the round: " + banker->CurrentPlayerAndBets().ToJson());

    for (auto* seat : seats) {
        if (seat->Status() != Tavrin::PlayerStatus::Playing)
            continue;
        // "over 21" is counted on top of the hand's own type, so the hand type counts can add up
        // to more than the number of hands.
        if (seat->HasCardList() && !seat->Cards().empty()) {
            ++_handTypes[std::string(Tavrin::Model::ToString(seat->HandType()))];
            if (seat->Points() > 21)
                ++_handTypes["over 21"];
        }
        // The banker's hand is counted above, but the banker is not required to have a bet result.
        if (seat->IsBanker())
            continue;
        const auto& result = seat->BetResult();
        if (!result)
            return Fail("seat " + std::to_string(seat->Id()) + " played the round without a result");
        if (seat->RoundStatus() != Tavrin::PlayerRoundStatus::Resulted)
            return Fail("seat " + std::to_string(seat->Id()) + " has a result but is not resulted");
        ++_methods[std::string(Tavrin::ToString(result->resultMethod))];
        ++_results[std::string(Tavrin::ToString(result->result))];
    }

    // Replaced after each good round, so Report shows the balances of the latest one.
    _finalBalances.clear();
    for (auto* seat : seats)
        _finalBalances.push_back(seat->PlayerBalance());
    ++_rounds;
}

// The counters are std::map, so seats and names print in sorted order and equal runs give equal
// text.
void TableSimulation::Report(std::ostream& out) const {
    out << "rounds played: " << _rounds << '\n';
    out << "tables played: " << _tables << " (a table restarts when it is over)\n";
    out << "final balances:";
    for (std::size_t i = 0; i < _finalBalances.size(); ++i)
        out << " seat " << i << ' ' << _finalBalances[i] << ';';
    out << '\n';
    out << "bank held:";
    for (const auto& [seat, count] : _bankCount)
        out << " seat " << seat << ' ' << count << ';';
    out << '\n';
    out << "hand types:";
    for (const auto& [name, count] : _handTypes)
        out << ' ' << name << ' ' << count << ';';
    out << '\n';
    out << "player results:";
    for (const auto& [name, count] : _results)
        out << ' ' << name << ' ' << count << ';';
    out << '\n';
    out << "result methods:";
    for (const auto& [name, count] : _methods)
        out << ' ' << name << ' ' << count << ';';
    out << '\n';
    out << "game time: " << static_cast<long long>(_world->GetClock().Time()) << " s in "
        << _world->GetClock().FrameCount() << " frames\n";
}
