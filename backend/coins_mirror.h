#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/backend/backend_error.h"

// Keeps the backend statistic "Coins" in step with the device's chips. At most one write is in
// flight; changes made meanwhile are coalesced into the latest value, which is sent when the
// write in flight ends and still differs from what the backend acknowledged. Every write of a
// session carries the next sequence number, so the backend ignores a write that arrives after a
// newer one. A failed write is sent again with the next change. Owned by the backend manager.
class CoinsMirror {
  public:
    using Done = std::function<void(const std::optional<BackendError>& error)>;
    using Answer = std::function<void(const std::optional<BackendError>& error, bool applied)>;
    using Send = std::function<void(int coins, std::int64_t sequence, Answer answer)>;

    explicit CoinsMirror(Send send) : _send(std::move(send)) {}

    // A new session with the backend holding `acknowledged`: sequence numbers start again, and an
    // answer still due from an earlier session no longer counts.
    void BeginSession(int acknowledged);
    // Forgets the session: nothing is sent until the next one begins.
    void EndSession();
    // The backend now holds `acknowledged` (its value was just read).
    void SetAcknowledged(int acknowledged) { _acknowledged = acknowledged; }

    // Asks for the backend to hold `coins`. done runs when a write covering it has been answered
    // (at once when nothing needs sending).
    void Write(int coins, Done done = nullptr);

    // The next sequence number, taken by a request that changes the statistic on the backend's
    // side; later writes carry higher ones.
    std::int64_t ReserveSequence() { return ++_sequence; }
    // The backend changed the statistic itself and now holds `coins`.
    void Adopt(int coins);

    int Acknowledged() const { return _acknowledged; }
    bool InFlight() const { return _inFlight; }
    std::int64_t LastSequence() const { return _sequence; }
    // Runs with each value the backend acknowledged.
    std::function<void(int coins)> acknowledgedHook;

  private:
    void Pump();

    Send _send;
    bool _active = false;
    std::uint64_t _generation = 0;
    std::int64_t _sequence = 0;
    int _acknowledged = 0;
    bool _inFlight = false;
    std::optional<int> _wanted;
    std::vector<Done> _waiting;
};
