#pragma once
// Native monotonic clock and the scalable, pausable game clock (nanoseconds).
#include <cstdint>

namespace dadaza::time {

using TimePoint = int64_t;

namespace native_clock {
TimePoint now();
}
namespace game_clock {
TimePoint now();
}

void set_scale(float scale);
float scale();

namespace internal {
enum class PauseReason : uint32_t {
  WindowPaused = 1,
  SurfaceNotReady = 2,
};
using NowFunction = TimePoint (*)();
void set_pause_reason(PauseReason reason, bool paused);
void set_now_function(NowFunction function);
void reset();
}  // namespace internal

}  // namespace dadaza::time
