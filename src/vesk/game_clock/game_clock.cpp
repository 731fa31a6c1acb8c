#include "vesk/game_clock/game_clock.hpp"

#include <algorithm>

#include "dadaza/time.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::game_clock {

FrameTiming g_frameTiming;

namespace {

using dadaza::time::TimePoint;

TimePoint s_previousNativeSample = 0;
TimePoint s_latestGameSample = 0;
TimePoint s_currentSnapshotTime = 0;
TimePoint s_pendingSimTime = 0;
uint64_t s_presentationEpoch = 0;
bool s_hadPreviousAdvance = false;
bool s_previousSeparatePresentation = false;
bool s_previousInterpolating = false;
bool s_previousTimeStopped = false;
bool s_initialized = false;
bool s_inStep = false;

void sample_clocks() {
  s_previousNativeSample = dadaza::time::native_clock::now();
  s_latestGameSample = dadaza::time::game_clock::now();
}

}  // namespace

void initialize() {
  if (s_initialized) {
    return;
  }
  s_initialized = true;
  sample_clocks();
  s_currentSnapshotTime = s_latestGameSample;
  s_pendingSimTime = s_latestGameSample;
}

void reset() {
  sample_clocks();
  // One step behind: the first frame after a reset runs exactly one step.
  s_currentSnapshotTime = s_latestGameSample - kStepNanoseconds;
  s_pendingSimTime = s_currentSnapshotTime;
  s_inStep = false;
  ++s_presentationEpoch;
}

void set_sim_rate(float stepsPerSecond) {
  float scale = stepsPerSecond > 479.99997f ? 16.0f : std::max(stepsPerSecond, 1.0f) * kStepSeconds;
  dadaza::time::set_scale(scale);
  reset();
}

float get_sim_rate() { return dadaza::time::scale() * 30.0f; }

const FrameTiming& advance() {
  TimePoint native = dadaza::time::native_clock::now();
  TimePoint game = dadaza::time::game_clock::now();
  TimePoint nativeGap = native - s_previousNativeSample;
  TimePoint gameGap = game - s_latestGameSample;
  s_previousNativeSample = native;
  s_latestGameSample = game;

  FrameTiming& timing = g_frameTiming;
  timing.delta = static_cast<float>(static_cast<double>(gameGap) / 1'000'000'000.0);
  timing.interpolating = false;
  timing.separatePresentation = false;
  timing.steps = 0;
  timing.presentationEpoch = s_presentationEpoch;

  float scale = dadaza::time::scale();
  bool interpolating = getSettings().game.enableFrameInterpolation.getValue() != FrameInterpMode::Off;
  bool separate = scale != 1.0f || interpolating;
  bool stopped = scale == 0.0f;
  timing.interpolating = interpolating;
  timing.separatePresentation = separate;

  bool stall = nativeGap > kStallNanoseconds;
  bool modeChanged = s_hadPreviousAdvance && (separate != s_previousSeparatePresentation ||
                                              interpolating != s_previousInterpolating ||
                                              stopped != s_previousTimeStopped);
  if (modeChanged || stall) {
    timing.presentationEpoch = ++s_presentationEpoch;
  }
  s_hadPreviousAdvance = true;
  s_previousSeparatePresentation = separate;
  s_previousInterpolating = interpolating;
  s_previousTimeStopped = stopped;

  if (!separate) {
    s_currentSnapshotTime = game;
    timing.steps = 1;
    return timing;
  }
  TimePoint target = interpolating ? game - kStepNanoseconds : game;
  if (stopped || stall) {
    s_currentSnapshotTime = target;
    return timing;
  }
  TimePoint behind = target - s_currentSnapshotTime;
  if (behind <= 0) {
    timing.steps = 0;
  } else if (interpolating) {
    // Enough steps to reach the target.
    timing.steps = static_cast<int32_t>(std::min<TimePoint>((behind + kStepNanoseconds - 1) / kStepNanoseconds,
                                                             kMaxStepsPerFrame));
  } else {
    // Whole steps that have fully elapsed.
    timing.steps = static_cast<int32_t>(std::min<TimePoint>(behind / kStepNanoseconds, kMaxStepsPerFrame));
  }
  return timing;
}

void begin_sim_tick() {
  s_pendingSimTime =
      g_frameTiming.separatePresentation ? s_currentSnapshotTime + kStepNanoseconds : s_latestGameSample;
  s_inStep = true;
  ++g_frameTiming.currentStep;
}

void commit_sim_tick() {
  if (s_inStep) {
    s_currentSnapshotTime = s_pendingSimTime;
    s_inStep = false;
  } else {
    s_currentSnapshotTime += kStepNanoseconds;
  }
}

bool is_sim_frame() { return !g_frameTiming.separatePresentation || s_inStep; }

bool is_presentation_frame() { return !(s_inStep && g_frameTiming.separatePresentation); }

float sample_interpolation_step() {
  TimePoint elapsed = dadaza::time::game_clock::now() - s_currentSnapshotTime;
  double share = static_cast<double>(elapsed) / 1'000'000'000.0 / static_cast<double>(kStepSeconds);
  return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

double sample_time() {
  TimePoint t = s_inStep ? s_pendingSimTime : dadaza::time::game_clock::now();
  return static_cast<double>(t) / 1'000'000'000.0;
}

float original_frames() {
  float uiDelta = kStepSeconds;
  if (!s_inStep) {
    uiDelta = std::clamp(g_frameTiming.delta, 0.0f, dadaza::time::scale() * 0.05f);
  }
  return uiDelta / kStepSeconds;
}

float consume_interval(double& last) {
  double now = sample_time();
  double interval = now - last;
  last = now;
  return static_cast<float>(std::max(interval, 0.0));
}

namespace internal {
void reset_state() {
  g_frameTiming = FrameTiming{};
  s_previousNativeSample = s_latestGameSample = s_currentSnapshotTime = s_pendingSimTime = 0;
  s_presentationEpoch = 0;
  s_hadPreviousAdvance = s_previousSeparatePresentation = s_previousInterpolating = s_previousTimeStopped = false;
  s_initialized = false;
  s_inStep = false;
}
}  // namespace internal

}  // namespace vesk::game_clock
