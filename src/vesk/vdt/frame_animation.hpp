#pragma once
// A value that the game step sets and presented frames move at display rate: between two steps it
// runs on by the elapsed game time, toward its target or round its loop.
#include <cmath>
#include <cstdint>

#include "vesk/game_clock/game_clock.hpp"

namespace vesk::vdt {

struct FrameAnimation {
  float value = 0.0f;
  float target = 0.0f;
  float rate = 0.0f;        // units per game step
  float loopLength = 0.0f;  // above 0 the value wraps
  double lastSample = 0.0;  // seconds of the game clock
  uint64_t stamp = 0;       // game step in which it was set

  // The presented value. Set in the current step and interpolating: moved on by the time since the last
  // sample. Otherwise it becomes `frame`, stamped with the current step.
  float advance(float frame) {
    const float seconds = game_clock::consume_interval(lastSample);
    const game_clock::FrameTiming& timing = game_clock::g_frameTiming;
    if (timing.interpolating && stamp == timing.currentStep) {
      const float steps = seconds / game_clock::kStepSeconds;
      if (loopLength > 0.0f) {
        value = std::fmod(value + steps * rate, loopLength);
        if (value < 0.0f) {
          value += loopLength;
        }
      } else if (value < target) {
        value = std::fmin(value + steps * rate, target);
      } else if (value > target) {
        value = std::fmax(value - steps * rate, target);
      }
      return value;
    }
    value = frame;
    stamp = timing.currentStep;
    return frame;
  }
};

}  // namespace vesk::vdt
