/*
 * Checks the conversion of local time points to date ticks, which count from year one. TZ is
 * pinned for the length of each test, so the expected numbers don't depend on the machine's own
 * zone.
 */
#include "backend/date_ticks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            _old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", _old.c_str(), 1);
        ::tzset();
    }

  private:
    std::string _old;
};

Engine::Clock::LocalTime UnixSeconds(std::int64_t s) {
    return Engine::Clock::LocalTime(std::chrono::seconds(s));
}

TEST(DateTicks, CountsFromYearOneInLocalTime) {
    TimeZone utc("UTC");
    EXPECT_EQ(DateTicks::FromLocalTime(UnixSeconds(0)), DateTicks::UNIX_EPOCH);
    // 2024-01-01 00:00:00
    EXPECT_EQ(DateTicks::FromLocalTime(UnixSeconds(1704067200)), 638396640000000000);
    // A tick is 100 ns, so 15 microseconds add 150.
    EXPECT_EQ(DateTicks::FromLocalTime(UnixSeconds(1704067200) + std::chrono::microseconds(15)),
              638396640000000150);
    // Times before the Unix epoch count downwards from UNIX_EPOCH.
    EXPECT_EQ(DateTicks::FromLocalTime(UnixSeconds(-1)), DateTicks::UNIX_EPOCH - DateTicks::PER_SECOND);
}

TEST(DateTicks, UsesTheWallClockOfTheDevicesZone) {
    TimeZone ahead("UTC-3");  // POSIX form: three hours ahead of UTC
    EXPECT_EQ(DateTicks::FromLocalTime(UnixSeconds(1704067200)),
              638396640000000000 + 3 * 3600 * DateTicks::PER_SECOND);
}

}  // namespace
