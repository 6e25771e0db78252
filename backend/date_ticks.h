#pragma once

#include <cstdint>

#include "platform/engine/clock.h"
#include "platform/engine/fwd.h"

// Dates as the preferences keep them: the number of 100-nanosecond intervals since midnight of
// 1 January of year 1 (proleptic Gregorian) of the device's local wall-clock time, with no
// time-zone conversion. The smallest date is tick 0.
class DateTicks {
  public:
    static constexpr std::int64_t PER_SECOND = 10'000'000;
    static constexpr std::int64_t PER_DAY = 86'400 * PER_SECOND;
    static constexpr std::int64_t MIN_VALUE = 0;
    // 1970-01-01 00:00.
    static constexpr std::int64_t UNIX_EPOCH = 621'355'968'000'000'000;

    // The local date and time of an instant, in ticks.
    static std::int64_t FromLocalTime(Engine::Clock::LocalTime time);
    // Now, by the local-time source of the world's clock.
    static std::int64_t Now(Engine::World& world);
    // The same for the world whose frame, scene load or Scope runs on this thread; throws
    // InvalidOperation("No world is current") without one.
    static std::int64_t Now();
};
