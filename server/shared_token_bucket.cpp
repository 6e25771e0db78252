#include "server/shared_token_bucket.h"

#include <algorithm>

namespace Tavrin::Server {

SharedTokenBucket::SharedTokenBucket(double rate, double burst, Clock::time_point now)
    : _rate(std::max(0.0, rate)), _burst(burst), _origin(now), _state(-burst) {}

double SharedTokenBucket::Refilled(Clock::time_point now) const {
    return _rate * std::chrono::duration<double>(now - _origin).count();
}

SharedTokenBucket::Clock::duration SharedTokenBucket::Take(Clock::time_point now) {
    double refilled = Refilled(now);
    double state = _state.load(std::memory_order_relaxed);
    for (;;) {
        // A bucket that has been full for a while holds no more than its burst.
        double emptyAt = std::max(state, refilled - _burst);
        double tokens = refilled - emptyAt;
        // Rounding leaves a whole token a hair short of 1 at times; a millionth is no request.
        if (tokens < 1 - 1e-6) {
            if (_rate <= 0)
                return std::chrono::hours(1);
            return std::max(Clock::duration(1), std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>((1 - tokens) / _rate)));
        }
        if (_state.compare_exchange_weak(state, emptyAt + 1, std::memory_order_relaxed))
            return Clock::duration::zero();
    }
}

bool SharedTokenBucket::Full(Clock::time_point now) const {
    return Refilled(now) - _state.load(std::memory_order_relaxed) >= _burst;
}

}  // namespace Tavrin::Server
