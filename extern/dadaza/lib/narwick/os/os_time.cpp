// Console time base on the host: game time follows the SDK layer's game clock from a wall-clock start,
// and calendar dates are taken in the host's time zone.
#include <time.h>

#include <cstring>
#include <mutex>

#include "dadaza/logging.hpp"
#include "dadaza/time.hpp"
#include "narwick/os_time.h"
#include "os_internal.hpp"

namespace dadaza::os {
namespace {

const Module TimeLog("dadaza::os");

constexpr s64 kTicksPerSecond = OS_TIMER_CLOCK;
constexpr s64 kUnixTo2000Seconds = 946684800;
constexpr s64 kMicrosPerDay = 86400LL * 1000000;

s64 floor_div(s64 a, s64 b) {
  s64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

s64 nanoseconds_to_ticks(s64 ns) {
  s64 s = floor_div(ns, 1000000000);
  s64 r = ns - s * 1000000000;
  return s * kTicksPerSecond + r * kTicksPerSecond / 1000000000;
}

s64 hundred_ns_to_ticks(s64 units) {
  s64 s = floor_div(units, 10000000);
  s64 r = units - s * 10000000;
  return s * kTicksPerSecond + r * 4050000000LL / 1000000000;
}

std::once_flag s_gameEpochOnce;
s64 s_gameEpochOffset = 0;

void ensure_game_epoch() {
  std::call_once(s_gameEpochOnce, [] {
    s_gameEpochOffset = OSGetSystemTime() - nanoseconds_to_ticks(dadaza::time::game_clock::now());
  });
}

// Offset of the host's time zone from UTC, in seconds, at the given instant.
s64 zone_offset_at(s64 unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) {
    return 0;
  }
  return local.tm_gmtoff;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
s64 days_from_civil(s64 y, s64 m, s64 d) {
  y -= m <= 2 ? 1 : 0;
  s64 era = floor_div(y, 400);
  s64 yoe = y - era * 400;
  s64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  s64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  s64 year;
  s64 month;  // 1-12
  s64 day;    // 1-31
};

Civil civil_from_days(s64 z) {
  z += 719468;
  s64 era = floor_div(z, 146097);
  s64 doe = z - era * 146097;
  s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  s64 y = yoe + era * 400;
  s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  s64 mp = (5 * doy + 2) / 153;
  s64 d = doy - (153 * mp + 2) / 5 + 1;
  s64 m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2 ? 1 : 0), m, d};
}

}  // namespace
}  // namespace dadaza::os

using namespace dadaza::os;

extern "C" {

OSTime OSGetTime(void) {
  ensure_game_epoch();
  return s_gameEpochOffset + nanoseconds_to_ticks(dadaza::time::game_clock::now());
}

OSTick OSGetTick(void) { return static_cast<OSTick>(static_cast<u64>(OSGetTime())); }

OSTime OSGetNativeTime(void) { return nanoseconds_to_ticks(dadaza::time::native_clock::now()); }

OSTime OSGetSystemTime(void) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  s64 units = static_cast<s64>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
  return hundred_ns_to_ticks(units - kUnixTo2000Seconds * 10000000);
}

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
  if (td == nullptr) {
    return;
  }
  s64 us = static_cast<s64>(static_cast<__int128>(ticks) * 8 / 324);
  s64 utcSeconds = kUnixTo2000Seconds + floor_div(us, 1000000);
  s64 local = us + zone_offset_at(utcSeconds) * 1000000;
  s64 days = floor_div(local, kMicrosPerDay);
  s64 rest = local - days * kMicrosPerDay;
  s64 unixDays = days + kUnixTo2000Seconds / 86400;
  Civil date = civil_from_days(unixDays);

  td->year = static_cast<s32>(date.year);
  td->mon = static_cast<s32>(date.month - 1);
  td->mday = static_cast<s32>(date.day);
  td->yday = static_cast<s32>(unixDays - days_from_civil(date.year, 1, 1));
  td->wday = static_cast<s32>(((unixDays + 4) % 7 + 7) % 7);
  s64 seconds = rest / 1000000;
  td->hour = static_cast<s32>(seconds / 3600);
  td->min = static_cast<s32>(seconds / 60 % 60);
  td->sec = static_cast<s32>(seconds % 60);
  td->msec = static_cast<s32>(rest % 1000000 / 1000);
  td->usec = static_cast<s32>(rest % 1000);
  if (td->usec < 0) {
    TimeLog.fatal("0 <= td->usec");
  }
  if (td->msec < 0) {
    TimeLog.fatal("0 <= td->msec");
  }
  if (td->sec < 0) {
    TimeLog.fatal("0 <= td->sec");
  }
}

OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) {
  if (td == nullptr) {
    return 0;
  }
  s64 days = days_from_civil(td->year, static_cast<s64>(td->mon) + 1, td->mday);
  s64 localSeconds = days * 86400 + static_cast<s64>(td->hour) * 3600 + static_cast<s64>(td->min) * 60 + td->sec;
  // Local time to UTC: the zone's offset is looked up where the instant will be, which settles
  // daylight-saving changes; a time inside a gap or overlap takes the offset in force after it.
  s64 offset = zone_offset_at(localSeconds);
  s64 utcSeconds = localSeconds - offset;
  s64 settled = zone_offset_at(utcSeconds);
  if (settled != offset) {
    utcSeconds = localSeconds - settled;
  }
  s64 units = utcSeconds * 10000000 + (static_cast<s64>(td->msec) * 1000 + td->usec) * 10;
  return (units - kUnixTo2000Seconds * 10000000) / 10 * 324 / 8;
}

void DadazaInitClock(void) {
  ensure_game_epoch();
  if (OSBaseAddress != nullptr) {
    u32 busClock = OS_BUS_CLOCK;
    std::memcpy(OSBaseAddress + kBootBusClock, &busClock, sizeof(busClock));
  }
}

}  // extern "C"
