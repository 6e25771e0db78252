#pragma once
// A token bucket: `rate` tokens a second up to `burst`, one taken per request. It holds no lock:
// each connection uses its own from its own strand, and the transport guards those it keeps per
// address.

#include <chrono>

namespace Tavrin::Server {

class TokenBucket {
  public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst, Clock::time_point now)
        : _rate(rate), _burst(burst), _tokens(burst), _at(now) {}

    // Takes a token and returns zero, or returns how long until one is there (taking nothing).
    Clock::duration Take(Clock::time_point now);
    // True when it would be full at `now`: forgetting it then changes nothing.
    bool Full(Clock::time_point now) const {
        return _tokens + _rate * std::chrono::duration<double>(now - _at).count() >= _burst;
    }

  private:
    double _rate;
    double _burst;
    double _tokens;
    Clock::time_point _at;
};

}  // namespace Tavrin::Server
