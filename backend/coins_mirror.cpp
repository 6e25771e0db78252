/*
 * Sends coin counts to the backend one at a time and folds the changes made meanwhile into the
 * latest one. Write stores the wanted value and its callback, Pump hands both to _send, and the
 * answer updates _acknowledged, runs the callbacks and pumps again. BeginSession and EndSession
 * raise _generation, which is how an answer recognises that its session is over.
 */
#include "backend/coins_mirror.h"

#include <utility>

namespace {

// The list is taken by value, so a callback that calls Write adds to _waiting and not to the list
// being walked.
void Notify(std::vector<CoinsMirror::Done> waiting, const std::optional<BackendError>& error) {
    for (auto& done : waiting)
        if (done)
            done(error);
}

}  // namespace

void CoinsMirror::BeginSession(int acknowledged) {
    ++_generation;
    _active = true;
    _sequence = 0;
    _acknowledged = acknowledged;
    _inFlight = false;
    _wanted.reset();
    Notify(std::exchange(_waiting, {}), std::nullopt);
}

void CoinsMirror::EndSession() {
    ++_generation;
    _active = false;
    _inFlight = false;
    _wanted.reset();
    Notify(std::exchange(_waiting, {}), BackendError{"NotAuthenticated", "Please log in first."});
}

void CoinsMirror::Adopt(int coins) {
    if (!_active)
        return;
    _acknowledged = coins;
    if (acknowledgedHook)
        acknowledgedHook(coins);
}

void CoinsMirror::Write(int coins, Done done) {
    if (!_active) {
        if (done)
            done(BackendError{"NotAuthenticated", "Please log in first."});
        return;
    }
    // While a write is in flight the acknowledged value may be about to change, so even an equal
    // value has to be queued then.
    if (!_inFlight && coins == _acknowledged) {
        _wanted.reset();
        if (done)
            done(std::nullopt);
        return;
    }
    // With 100 acknowledged, Write(120) goes out as sequence 1; Write(130) and Write(140) during
    // that flight leave 140 wanted, and one send as sequence 2 answers both callbacks.
    _wanted = coins;
    _waiting.push_back(std::move(done));
    Pump();
}

void CoinsMirror::Pump() {
    if (_inFlight || !_wanted)
        return;
    if (*_wanted == _acknowledged) {
        _wanted.reset();
        Notify(std::exchange(_waiting, {}), std::nullopt);
        return;
    }
    const int coins = *_wanted;
    _wanted.reset();
    _inFlight = true;
    const std::uint64_t generation = _generation;
    auto waiting = std::exchange(_waiting, {});
    _send(coins, ++_sequence,
          [this, generation, coins, waiting = std::move(waiting)](const std::optional<BackendError>& error,
                                                                  bool applied) {
              // A late answer still runs its own callbacks but leaves the state alone, which has
              // been reset since.
              if (generation != _generation) {
                  Notify(waiting, error);
                  return;
              }
              _inFlight = false;
              if (!error && applied) {
                  _acknowledged = coins;
                  if (acknowledgedHook)
                      acknowledgedHook(coins);
              }
              Notify(waiting, error);
              if (error || !applied) {
                  // Not sent again at once (a server that is down would be asked in a loop): the
                  // next change carries the wanted value.
                  if (!_wanted)
                      _wanted = coins;
                  return;
              }
              Pump();
          });
}
