#include "Q4AudioLib/Q4Calc.h"

#include <cmath>

#include "JMath/JMath.h"

namespace Q4Calc {
namespace q4_calc {

JMath::TRandom_fast_& random() {
  static JMath::TRandom_fast_ generator(0);
  return generator;
}

}  // namespace q4_calc

f32 linearTransform(f32 x, f32 inMin, f32 inMax, f32 outMin, f32 outMax, bool noClamp) {
  const f32 r = (outMax - outMin) / (inMax - inMin) * (x - inMin) + outMin;
  if (noClamp) {
    return r;
  }
  if (outMax > outMin) {
    return r > outMax ? outMax : std::fmax(r, outMin);
  }
  return r > outMin ? outMin : std::fmax(r, outMax);
}

f32 getParamByExp(f32 x, f32 inMin, f32 inMax, f32 k, f32 outMin, f32 outMax, CurveSign sign) {
  f32 r;
  if (sign == CURVE_SIGN_0) {
    const f32 a = expf(linearTransform(x, inMin, inMax, k, 0.0f, true));
    r = linearTransform(a, expf(k), 1.0f, outMin, outMax, true);
  } else if (sign == CURVE_SIGN_1) {
    const f32 a = expf(linearTransform(x, inMin, inMax, 0.0f, k, true));
    r = linearTransform(a, 1.0f, expf(k), outMin, outMax, true);
  } else {
    r = linearTransform(x, inMin, inMax, outMin, outMax, false);
  }
  return r > outMax ? outMax : std::fmax(r, outMin);
}

f32 getRandom_0_1() { return q4_calc::random().get_ufloat_1(); }

f32 getRandom(f32 scale, f32 power, f32 split) {
  const f32 r1 = getRandom_0_1();
  const f32 factor = r1 < split ? 2.0f * split : -2.0f * (1.0f - split);
  const f32 r2 = getRandom_0_1();
  return factor * scale * powf(r2, power);
}

void setRandomSeed(u32 seed) { q4_calc::random().setSeed(seed); }

void FNoise1f::setParam(f32 start, f32 floor, f32 step) {
  mValue = start;
  mTarget = start;
  mFloor = floor;
  mStep = step;
}

f32 FNoise1f::tau(f32 x) {
  f32 y = x + x * x;
  if (y > 1.0f) {
    y -= 1.0f;
  }
  if (x < mFloor) {
    y += mFloor;
  }
  return y;
}

f32 FNoise1f::calcNoise1f() {
  if (mTarget > mValue) {
    mValue += mStep;
    if (mTarget > mValue) {
      return mValue;
    }
  } else {
    mValue -= mStep;
    if (mValue > mTarget) {
      return mValue;
    }
  }
  mValue = mTarget;
  mTarget = tau(mTarget);
  return mValue;
}

}  // namespace Q4Calc
