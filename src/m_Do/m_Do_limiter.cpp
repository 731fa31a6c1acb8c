#include "m_Do/m_Do_limiter.h"

#include <time.h>

namespace {

u64 host_ticks_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}

bool host_counter_frequency(u64* countsPerSecond) {
  *countsPerSecond = 1000000000ull;  // the monotonic clock counts nanoseconds
  return true;
}

void host_sleep_ms(u32 milliseconds) {
  timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void host_pause() { __builtin_ia32_pause(); }

const mDoLimiter::Platform kHost = {host_ticks_ns, host_counter_frequency, host_ticks_ns,
                                    host_sleep_ms, host_pause};

const mDoLimiter::Platform* sPlatform = &kHost;

// Shared by every limiter: the counter frequency is read again after every 1000 sleeps.
struct NanoSleepState {
  bool initialized = false;
  double countPerNs = 0.0;
  u64 numSleeps = 0;
};
NanoSleepState sNano;

}  // namespace

namespace mDoLimiter {

void setPlatform(const Platform* platform) {
  sPlatform = platform != nullptr ? platform : &kHost;
  sNano = NanoSleepState{};
}

}  // namespace mDoLimiter

u64 Limiter::TicksNs() { return sPlatform->ticksNs(); }

void Limiter::NanoSleep(u64 durationNs) {
  if (!sNano.initialized || sNano.numSleeps >= 1000) {
    sNano.numSleeps = 0;
    u64 frequency = 0;
    if (!sPlatform->counterFrequency(&frequency)) {
      return;
    }
    sNano.countPerNs = static_cast<double>(frequency) / 1e9;
    sNano.initialized = true;
  }
  ++sNano.numSleeps;

  const u64 start = sPlatform->counter();
  if (durationNs >= 2000000) {
    sPlatform->sleepMs(static_cast<u32>(durationNs / 1000000 - 1));
  }
  const u64 target = static_cast<u64>(static_cast<double>(durationNs) * sNano.countPerNs);
  while (sPlatform->counter() - start < target) {
    sPlatform->pause();
  }
}

u64 Limiter::Sleep(u64 periodNs) {
  if (periodNs == 0) {
    return 0;
  }
  const u64 start = TicksNs();
  const u64 elapsed = start - lastWakeNs;
  const u64 remaining = elapsed < periodNs ? periodNs - elapsed : 0;

  avgOvershootNs = (overshootNs[0] + overshootNs[1] + overshootNs[2] + overshootNs[3]) >> 2;
  const u64 sleep = remaining > avgOvershootNs ? remaining - avgOvershootNs : 0;

  if (sleep > 0) {
    NanoSleep(sleep);
    const u64 actual = TicksNs() - start;
    const u64 over = actual > sleep ? actual - sleep : 0;
    // An oversleep of a whole period is an outlier (a stall), not the OS's usual lateness.
    if (over < periodNs) {
      overshootNs[overshootIndex] = over;
      overshootIndex = (overshootIndex + 1) & 3;
    }
  }
  lastWakeNs = TicksNs();
  return sleep;
}
