/*
 * Refills on demand from the time since the last take, up to the burst, then spends a token or
 * returns the wait.
 */
#include "server/token_bucket.h"

#include <algorithm>

namespace Tavrin::Server {

TokenBucket::Clock::duration TokenBucket::Take(Clock::time_point now) {
    if (now > _at) {
        _tokens = std::min(_burst, _tokens + _rate * std::chrono::duration<double>(now - _at).count());
        _at = now;
    }
    if (_tokens >= 1) {
        _tokens -= 1;
        return Clock::duration::zero();
    }
    if (_rate <= 0)
        return std::chrono::hours(1);
    // With 0.5 tokens at 2 a second: 0.25 seconds.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((1 - _tokens) / _rate));
}

}  // namespace Tavrin::Server
