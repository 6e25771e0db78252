#pragma once
// A token bucket that several threads take from at once without a lock: the same budget as
// TokenBucket (`rate` tokens a second up to `burst`, one a request), kept as one number that a
// compare-and-swap moves on. The transport keeps one per address, shared
// by all of that address's connections on every transport thread.

#include <atomic>
#include <chrono>

namespace Tavrin::Server {

class SharedTokenBucket {
  public:
    using Clock = std::chrono::steady_clock;

    SharedTokenBucket(double rate, double burst, Clock::time_point now);

    // Takes a token and returns zero, or returns how long until one is there (taking nothing).
    Clock::duration Take(Clock::time_point now);
    // True when it would be full at `now`: forgetting it then changes nothing.
    bool Full(Clock::time_point now) const;

  private:
    // Tokens the rate has added since `_origin`, counting past the burst.
    double Refilled(Clock::time_point now) const;

    double _rate;
    double _burst;
    Clock::time_point _origin;
    // The refill count at which the bucket was, or would have been, empty: its tokens at `now` are
    // min(burst, Refilled(now) - _state), and each one taken adds 1, exactly.
    std::atomic<double> _state;
};

}  // namespace Tavrin::Server
