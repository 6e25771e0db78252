/*
 * Advances scaled and unscaled time by one frame; a negative step adds no time but still counts a
 * frame.
 */
#include "platform/engine/clock.h"

namespace Engine {

void Clock::BeginFrame(double realSeconds) {
    if (realSeconds < 0)
        realSeconds = 0;
    _unscaledDeltaTime = realSeconds;
    _deltaTime = realSeconds * _timeScale;
    _unscaledTime += realSeconds;
    _time += _deltaTime;
    ++_frameCount;
}

}  // namespace Engine
