#include "dadaza/time.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace dadaza::time {
namespace {

TimePoint steady_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<internal::NowFunction> s_nativeNow{&steady_now};

struct GameClock {
  std::shared_mutex lock;
  TimePoint baseNative = native_clock::now();
  TimePoint baseGame = 0;
  double scale = 1.0;
  uint32_t pauseReasons = 0;

  TimePoint at(TimePoint native) const {
    if (pauseReasons != 0 || scale == 0.0) {
      return baseGame;
    }
    return baseGame + static_cast<TimePoint>(scale * static_cast<double>(native - baseNative));
  }

  void rebase(TimePoint native) {
    baseGame = at(native);
    baseNative = native;
  }
};

GameClock& clock() {
  static GameClock instance;
  return instance;
}

}  // namespace

TimePoint native_clock::now() { return s_nativeNow.load(std::memory_order_acquire)(); }

TimePoint game_clock::now() {
  GameClock& c = clock();
  std::shared_lock guard(c.lock);
  return c.at(native_clock::now());
}

void set_scale(float value) {
  // Only +0, -0 and positive finite speeds are meaningful.
  if (std::isnan(value) || std::isinf(value) || value < 0.0f) {
    return;
  }
  double next = std::min(static_cast<double>(value), 16.0);
  if (next == 0.0) {
    next = 0.0;
  }
  GameClock& c = clock();
  std::unique_lock guard(c.lock);
  if (next != c.scale) {
    c.rebase(native_clock::now());
    c.scale = next;
  }
}

float scale() {
  GameClock& c = clock();
  std::shared_lock guard(c.lock);
  return static_cast<float>(c.scale);
}

namespace internal {

void set_pause_reason(PauseReason reason, bool paused) {
  auto bit = static_cast<uint32_t>(reason);
  GameClock& c = clock();
  std::unique_lock guard(c.lock);
  bool present = (c.pauseReasons & bit) != 0;
  if (paused == present) {
    return;
  }
  c.rebase(native_clock::now());
  if (paused) {
    c.pauseReasons |= bit;
  } else {
    c.pauseReasons &= ~bit;
  }
}

void set_now_function(NowFunction function) {
  s_nativeNow.store(function != nullptr ? function : &steady_now, std::memory_order_release);
  reset();
}

void reset() {
  GameClock& c = clock();
  std::unique_lock guard(c.lock);
  c.baseNative = native_clock::now();
  c.baseGame = 0;
  c.scale = 1.0;
  c.pauseReasons = 0;
}

}  // namespace internal
}  // namespace dadaza::time
