#pragma once
// The game sound's curves, random numbers and 1/f fluctuation: how speeds, distances, powers and heights
// become volumes, pitches, pans and mixes.
#include "narwick/types.h"

namespace Q4Calc {

// 0: concave (rises quickly, then flattens); 1: convex (starts slowly, rises steeply); anything else:
// straight line.
enum CurveSign {
  CURVE_SIGN_0 = 0,
  CURVE_SIGN_1 = 1,
  CURVE_SIGN_2 = 2,
};

// Maps x from [inMin, inMax] onto [outMin, outMax]; clamped to the output range (either way round)
// unless noClamp.
f32 linearTransform(f32 x, f32 inMin, f32 inMax, f32 outMin, f32 outMax, bool noClamp);
// An exponential curve of x with exponent k (never 0), clamped to [outMin, outMax].
f32 getParamByExp(f32 x, f32 inMin, f32 inMax, f32 k, f32 outMin, f32 outMax, CurveSign sign);
// The sound layer's own random sequence, the same on every run: [0, 1), never 1.0.
f32 getRandom_0_1();
// factor × scale × r^power, the factor positive with probability split.
f32 getRandom(f32 scale, f32 power, f32 split);
// Restarts the random sequence (start-up uses seed 0).
void setRandomSeed(u32 seed);

// A 1/f fluctuation by intermittent chaos: the value moves by a fixed step towards the next point of a
// chaotic sequence.
class FNoise1f {
 public:
  FNoise1f() = default;
  FNoise1f(f32 start, f32 floor, f32 step) { setParam(start, floor, step); }

  void setParam(f32 start, f32 floor, f32 step);
  f32 tau(f32 x);
  f32 calcNoise1f();

  f32 getValue() const { return mValue; }
  f32 getTarget() const { return mTarget; }

 private:
  f32 mValue = 0.0f;
  f32 mTarget = 0.0f;
  f32 mStep = 0.0f;
  f32 mFloor = 0.0f;
};

}  // namespace Q4Calc
