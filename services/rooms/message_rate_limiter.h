#pragma once
#include <algorithm>
#include <cstdint>

namespace Tavrin::Services {

// A token bucket for one relay client: each message takes a token, tokens come back at a fixed
// rate up to the burst size. Owned by the client's relay session.
class MessageRateLimiter {
  public:
    MessageRateLimiter(double perSecond, double burst, std::int64_t nowMs)
        : _perSecond(perSecond), _burst(burst), _tokens(burst), _lastMs(nowMs) {}

    // False when the client is over its rate.
    bool Take(std::int64_t nowMs) {
        if (nowMs > _lastMs) {
            _tokens = std::min(_burst, _tokens + (nowMs - _lastMs) * _perSecond / 1000.0);
            _lastMs = nowMs;
        }
        if (_tokens < 1.0)
            return false;
        _tokens -= 1.0;
        return true;
    }

  private:
    double _perSecond;
    double _burst;
    double _tokens;
    std::int64_t _lastMs;
};

}  // namespace Tavrin::Services
