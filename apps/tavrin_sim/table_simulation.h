#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "sessions/load_game_data.h"

namespace Engine {
class World;
}

// A headless single-player table that plays round after round on a fast-forwarded clock and
// checks every completed round. When the table reaches its game-over state it is restarted as
// the table menu's restart button does (fresh seats at the table kind's chips); the coin store
// keeps what was reported to it.
class TableSimulation {
  public:
    struct Failure {
        long long round = 0;
        std::string what;
    };

    TableSimulation(std::uint64_t seed, const std::string& roomId);
    ~TableSimulation();

    bool Ready() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    // One frame, jumping to the next moment something happens.
    void Step();
    long long RoundsPlayed() const { return _rounds; }
    const std::optional<Failure>& Violation() const { return _violation; }
    void Report(std::ostream& out) const;

  private:
    void OnSceneLoaded();
    void OnRoundStarted();
    void OnRoundCompleted();
    void Fail(const std::string& what);

    std::unique_ptr<Engine::World> _world;
    std::string _error;
    Tavrin::LoadGameData _data;
    int _chips = 0;
    std::uint64_t _seed;

    Engine::Subscription _sceneLoaded;
    Engine::Subscription _earned;
    Engine::Subscription _started;
    Engine::Subscription _completed;
    Engine::Subscription _tableOver;

    long long _rounds = 0;
    long long _tables = 0;
    bool _roundRunning = false;
    int _completionsThisRound = 0;
    double _roundStartedAt = 0;
    long long _reportedThisTable = 0;
    bool _restartPending = false;
    std::optional<Failure> _violation;

    std::vector<int> _finalBalances;
    std::map<int, long long> _bankCount;
    std::map<std::string, long long> _handTypes;
    std::map<std::string, long long> _methods;
    std::map<std::string, long long> _results;
};
