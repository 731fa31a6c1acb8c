#pragma once
// Console time base: 40,500,000 ticks a second; wall-clock ticks count from 2000-01-01 00:00:00 UTC.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef s64 OSTime;
typedef u32 OSTick;

#define OS_BUS_CLOCK 162000000u
#define OS_CORE_CLOCK 486000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)

#define OSTicksToCycles(ticks) (((ticks) * ((OS_CORE_CLOCK * 2) / OS_TIMER_CLOCK)) / 2)
#define OSTicksToSeconds(ticks) ((ticks) / OS_TIMER_CLOCK)
#define OSTicksToMilliseconds(ticks) ((ticks) / (OS_TIMER_CLOCK / 1000))
#define OSTicksToMicroseconds(ticks) (((ticks) * 8) / (OS_TIMER_CLOCK / 125000))
#define OSTicksToNanoseconds(ticks) (((ticks) * 8000) / (OS_TIMER_CLOCK / 125000))
#define OSSecondsToTicks(sec) ((sec) * OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(msec) ((msec) * (OS_TIMER_CLOCK / 1000))
#define OSMicrosecondsToTicks(usec) (((usec) * (OS_TIMER_CLOCK / 125000)) / 8)
#define OSNanosecondsToTicks(nsec) (((nsec) * (OS_TIMER_CLOCK / 125000)) / 8000)
#define OSDiffTick(tick1, tick0) ((s32)(tick1) - (s32)(tick0))

typedef struct OSCalendarTime {
  s32 sec;   // 0-59
  s32 min;   // 0-59
  s32 hour;  // 0-23
  s32 mday;  // 1-31
  s32 mon;   // 0-11
  s32 year;  // full year
  s32 wday;  // 0-6, 0 = Sunday
  s32 yday;  // 0-365, 0 = 1 January
  s32 msec;  // 0-999
  s32 usec;  // 0-999
} OSCalendarTime;

// Game time: starts at the wall clock and then runs, pauses and scales with the SDK layer's game clock.
OSTime OSGetTime(void);
OSTick OSGetTick(void);
// Unscaled host time, counted from the host clock's own epoch.
OSTime OSGetNativeTime(void);
// Wall-clock time.
OSTime OSGetSystemTime(void);
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td);
void DadazaInitClock(void);

#ifdef __cplusplus
}
#endif
