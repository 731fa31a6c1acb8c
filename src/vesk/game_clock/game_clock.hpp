#pragma once
// The game logic steps at a fixed 1/30 s; the host presents at any rate. Once per presented frame
// `advance` decides how many steps are due; each step runs between `begin_sim_tick` and
// `commit_sim_tick`. Main thread only.
#include <cstdint>

namespace vesk::game_clock {

// One game step: 33,333,336 ns (the step in seconds is the float 0.033333335).
constexpr int64_t kStepNanoseconds = 33'333'336;
constexpr float kStepSeconds = 0.033333335f;
constexpr int32_t kMaxStepsPerFrame = 64;
// A wall-clock gap longer than this between two frames is a stall: no catching up.
constexpr int64_t kStallNanoseconds = 250'000'000;

struct FrameTiming {
  float delta = 0.0f;             // game-clock seconds since the previous advance
  bool interpolating = false;     // frame interpolation is on
  bool separatePresentation = false;  // presentation is decoupled from the steps
  int32_t steps = 0;              // game steps due this frame (0 to 64)
  uint64_t presentationEpoch = 0;  // changes whenever presented motion loses its continuity
  uint64_t currentStep = 0;        // number of the game step last begun; counts from 1
};

extern FrameTiming g_frameTiming;

void initialize();
void reset();
void set_sim_rate(float stepsPerSecond);
float get_sim_rate();
const FrameTiming& advance();
void begin_sim_tick();
void commit_sim_tick();
// False only for presentation-only draws, where work that belongs to a game step is left out.
bool is_sim_frame();
// True once per presented frame.
bool is_presentation_frame();
// Share of the next step that has elapsed, 0 to 1.
float sample_interpolation_step();
// Game time in seconds; inside a step, the step's own time.
double sample_time();
// The user-interface frame time, in 30 Hz frames.
float original_frames();
// Seconds of game time since the caller's previous call, never negative.
float consume_interval(double& last);

namespace internal {
// Forgets every sample, flag and counter, as at program start.
void reset_state();
}  // namespace internal

}  // namespace vesk::game_clock
