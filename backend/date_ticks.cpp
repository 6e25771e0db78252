/*
 * Turns an instant into local wall-clock ticks by adding the time-zone offset in force at that
 * instant to its UTC ticks.
 */
#include "backend/date_ticks.h"

#include <ctime>

#include "platform/engine/world.h"

std::int64_t DateTicks::FromLocalTime(Engine::Clock::LocalTime time) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, PER_SECOND>>;
    const auto sinceEpoch = std::chrono::floor<Ticks>(time.time_since_epoch());
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm local{};
    long offset = 0;
    // If the conversion fails the offset stays 0 and the result is in UTC.
    if (::localtime_r(&seconds, &local))
        offset = local.tm_gmtoff;
    // At 1970-01-01 00:00 UTC an offset of 3600 seconds adds 36,000,000,000 ticks, which reads as
    // 01:00 local time.
    return UNIX_EPOCH + sinceEpoch.count() + static_cast<std::int64_t>(offset) * PER_SECOND;
}

std::int64_t DateTicks::Now(Engine::World& world) {
    return FromLocalTime(world.GetClock().LocalNow());
}

std::int64_t DateTicks::Now() {
    return Now(Engine::World::RequireCurrent());
}
