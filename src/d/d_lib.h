#pragma once
// Small game libraries: the game's pausable clock.
#include "narwick/os_time.h"
#include "narwick/types.h"

// OS ticks that stand still while the clock is stopped (disc-error pauses).
class dLib_time_c {
 public:
  static OSTime getTime();
  static void stopTime();
  static void startTime();
  static bool isStopped() { return m_timeStopped; }

  static OSTime m_diffTime;
  static OSTime m_stopTime;
  static bool m_timeStopped;
};
