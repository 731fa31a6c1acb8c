#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "dadaza/time.hpp"
#include "narwick/os_time.h"

namespace {

// Runs a test in a named time zone (POSIX TZ rules, no zone database needed).
class TimeZone : public ::testing::Test {
 protected:
  void use_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void SetUp() override {
    const char* previous = getenv("TZ");
    m_hadZone = previous != nullptr;
    m_zone = previous != nullptr ? previous : "";
    use_zone("UTC0");
  }
  void TearDown() override {
    if (m_hadZone) {
      setenv("TZ", m_zone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool m_hadZone = false;
  std::string m_zone;
};

using OSCalendar = TimeZone;

OSCalendarTime calendar(OSTime ticks) {
  OSCalendarTime td{};
  OSTicksToCalendarTime(ticks, &td);
  return td;
}

dadaza::time::TimePoint g_now = 0;
dadaza::time::TimePoint fake_now() { return g_now; }

}  // namespace

TEST(OSTime, TickConversions) {
  EXPECT_EQ(OSSecondsToTicks(1LL), 40500000LL);
  EXPECT_EQ(OSMicrosecondsToTicks(2LL), 81LL);
  EXPECT_EQ(OSTicksToMicroseconds(81LL), 2LL);
  EXPECT_EQ(OSMillisecondsToTicks(1000LL), 40500000LL);
  EXPECT_EQ(OS_TIMER_CLOCK, 40500000u);
}

TEST_F(OSCalendar, TicksGiveUtcDatesInAZoneWithoutOffset) {
  struct Case {
    OSTime ticks;
    OSCalendarTime expected;  // sec, min, hour, mday, mon, year, wday, yday, msec, usec
  } cases[] = {
      {0, {0, 0, 0, 1, 0, 2000, 6, 0, 0, 0}},
      {OSSecondsToTicks(1LL), {1, 0, 0, 1, 0, 2000, 6, 0, 0, 0}},
      {81, {0, 0, 0, 1, 0, 2000, 6, 0, 0, 2}},
      {-81, {59, 59, 23, 31, 11, 1999, 5, 364, 999, 998}},
      {208287319954986LL, {56, 34, 12, 29, 1, 2000, 2, 59, 789, 12}},
      {31954694399999919LL, {59, 59, 23, 31, 11, 2024, 2, 365, 999, 998}},
      {-38915143470000000LL, {40, 17, 20, 20, 6, 1969, 0, 200, 0, 0}},
  };
  for (const auto& c : cases) {
    OSCalendarTime td = calendar(c.ticks);
    const OSCalendarTime& e = c.expected;
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(td.year, e.year);
    EXPECT_EQ(td.mon, e.mon);
    EXPECT_EQ(td.mday, e.mday);
    EXPECT_EQ(td.hour, e.hour);
    EXPECT_EQ(td.min, e.min);
    EXPECT_EQ(td.sec, e.sec);
    EXPECT_EQ(td.msec, e.msec);
    EXPECT_EQ(td.usec, e.usec);
    EXPECT_EQ(td.wday, e.wday);
    EXPECT_EQ(td.yday, e.yday);
    EXPECT_EQ(OSCalendarTimeToTicks(&td), c.ticks);
  }
}

TEST_F(OSCalendar, RoundTripsLoseOnlyWhatIsBelowAMicrosecond) {
  for (OSTime ticks : {OSTime{123456789012LL}, OSTime{-987654321LL}, OSTime{40500000LL * 86400 * 3 + 77}}) {
    OSCalendarTime td = calendar(ticks);
    OSTime back = OSCalendarTimeToTicks(&td);
    // Microseconds are cut toward zero, so the error points to 2000-01-01.
    EXPECT_LT(std::abs(ticks - back), 41) << ticks;
    EXPECT_LE(std::abs(back), std::abs(ticks)) << ticks;
  }
}

TEST_F(OSCalendar, DatesFollowTheHostZone) {
  use_zone("CET-1");
  OSCalendarTime td = calendar(0);
  EXPECT_EQ(td.year, 2000);
  EXPECT_EQ(td.mday, 1);
  EXPECT_EQ(td.hour, 1);
  EXPECT_EQ(OSCalendarTimeToTicks(&td), 0);

  use_zone("EST5EDT,M3.2.0,M11.1.0");
  // 2000-07-01 12:00 UTC is 08:00 daylight time.
  OSCalendarTime summer = calendar(638604000000000LL);
  EXPECT_EQ(summer.mon, 6);
  EXPECT_EQ(summer.hour, 8);
  EXPECT_EQ(OSCalendarTimeToTicks(&summer), 638604000000000LL);
  OSCalendarTime winter = calendar(0);
  EXPECT_EQ(winter.year, 1999);
  EXPECT_EQ(winter.hour, 19);
  EXPECT_EQ(OSCalendarTimeToTicks(&winter), 0);
}

TEST_F(OSCalendar, MissingRecordsAreIgnored) {
  OSTicksToCalendarTime(0, nullptr);
  EXPECT_EQ(OSCalendarTimeToTicks(nullptr), 0);
}

class OSGameTime : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 5'000'000'000;
    dadaza::time::internal::set_now_function(&fake_now);
  }
  void TearDown() override { dadaza::time::internal::set_now_function(nullptr); }
};

TEST_F(OSGameTime, GameTimeRunsPausesAndScalesWithTheGameClock) {
  OSTime start = OSGetTime();
  g_now += 1'000'000'000;
  EXPECT_EQ(OSGetTime() - start, 40500000);
  dadaza::time::set_scale(0.0f);
  g_now += 1'000'000'000;
  EXPECT_EQ(OSGetTime() - start, 40500000);
  dadaza::time::set_scale(2.0f);
  g_now += 500'000'000;
  EXPECT_EQ(OSGetTime() - start, 81000000);
  EXPECT_EQ(OSGetTick(), static_cast<OSTick>(OSGetTime()));
}

TEST_F(OSGameTime, NativeTimeCountsFromTheHostClock) {
  g_now = 2'000'000'000;
  EXPECT_EQ(OSGetNativeTime(), 81000000);
  g_now = -1;
  EXPECT_EQ(OSGetNativeTime(), -1);
}

TEST(OSTime, SystemTimeIsTheWallClockSince2000) {
  auto unix_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  OSTime expected = (unix_seconds - 946684800LL) * 40500000LL;
  EXPECT_NEAR(static_cast<double>(OSGetSystemTime()), static_cast<double>(expected), 2.0 * 40500000);
}
