#pragma once
// The period sleeper: each Sleep ends one period after the previous one, correcting for the
// operating system's oversleep.
#include "narwick/types.h"

class Limiter {
 public:
  // Sleeps so that this call ends one period after the previous one; returns the time it slept.
  u64 Sleep(u64 periodNs);
  // Coarse sleep one millisecond short, then a spin on the high-resolution counter.
  static void NanoSleep(u64 durationNs);
  // The limiter's clock (monotonic nanoseconds), for callers that stamp lastWakeNs themselves.
  static u64 TicksNs();

  u64 lastWakeNs = 0;
  u64 overshootNs[4] = {};
  u64 overshootIndex = 0;
  u64 avgOvershootNs = 0;
};

namespace mDoLimiter {

// The platform services the limiter sleeps with; tests replace them.
struct Platform {
  u64 (*ticksNs)();
  bool (*counterFrequency)(u64* countsPerSecond);
  u64 (*counter)();
  void (*sleepMs)(u32 milliseconds);
  void (*pause)();
};

// Installs other services (null: the host's) and forgets the counter frequency read so far.
void setPlatform(const Platform* platform);

}  // namespace mDoLimiter
