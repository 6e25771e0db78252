#pragma once
// A token bucket: `rate` tokens a second up to `burst`, one taken per request. Each connection
// owns one and uses it from its own strand only, so it holds no lock.

#include <chrono>

namespace Tavrin::Server {

class TokenBucket {
  public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst, Clock::time_point now)
        : _rate(rate), _burst(burst), _tokens(burst), _at(now) {}

    // Takes a token and returns zero, or returns how long until one is there (taking nothing).
    Clock::duration Take(Clock::time_point now);

  private:
    double _rate;
    double _burst;
    double _tokens;
    Clock::time_point _at;
};

}  // namespace Tavrin::Server
