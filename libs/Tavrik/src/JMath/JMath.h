#pragma once
// Engine vector, quaternion and matrix helpers, the fast square root and the fast random generator.
#include "narwick/mtx.h"
#include "narwick/types.h"

void JMAEulerToQuat(s16 x, s16 y, s16 z, Quaternion* out);
void JMAQuatLerp(const Quaternion* p, const Quaternion* q, f32 t, Quaternion* out);
void JMAFastVECNormalize(const Vec* src, Vec* dst);
void JMAVECScaleAdd(const Vec* a, const Vec* b, Vec* out, f32 s);
void JMAMTXApplyScale(const Mtx src, Mtx dst, f32 sx, f32 sy, f32 sz);

// The console's square root through the reciprocal estimate, without refinement.
inline f32 JMAFastSqrt(f32 x) {
  if (x > 0.0f) {
    return static_cast<f32>(static_cast<f64>(x) * rsqrte(x));
  }
  return x;
}

namespace JMath {

class TRandom_fast_ {
 public:
  explicit TRandom_fast_(u32 seed) : mValue(seed) {}

  u32 get() {
    mValue = mValue * 1664525u + 1013904223u;
    return mValue;
  }
  u32 get_bit32() { return get(); }

  // Uniform in [0, 1): the top 23 bits as the mantissa of a float in [1, 2).
  f32 get_ufloat_1() {
    const u32 bits = (get() >> 9) | 0x3F800000u;
    f32 value;
    __builtin_memcpy(&value, &bits, sizeof(value));
    return value - 1.0f;
  }

  void setSeed(u32 seed) { mValue = seed; }

 private:
  u32 mValue;
};

}  // namespace JMath
