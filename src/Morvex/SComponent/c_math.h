#pragma once
// Angle conversions, the table-driven arctangent and the game's random generators.
#include "narwick/types.h"

// Float to integer toward zero, saturating as the console's conversion does (NaN gives the minimum).
inline s32 cM_ftoi(f32 v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) {
    return static_cast<s32>(v);
  }
  return v > 0.0f ? 0x7FFFFFFF : -0x7FFFFFFF - 1;
}

s16 cM_rad2s(f32 rad);
u16 U_GetAtanTable(f32 a, f32 b);
s16 cM_atan2s(f32 y, f32 x);
f32 cM_atan2f(f32 y, f32 x);

void cM_initRnd(s32 a, s32 b, s32 c);
f32 cM_rnd();
f32 cM_rndF(f32 max);
f32 cM_rndFX(f32 max);
void cM_initRnd2(s32 a, s32 b, s32 c);
f32 cM_rnd2();
f32 cM_rndF2(f32 max);
f32 cM_rndFX2(f32 max);

// A random generator with its own three seeds (the same combined generator as cM_rnd).
class cM_rnd_c {
 public:
  void init(s32 s1, s32 s2, s32 s3) {
    mSeed1 = s1;
    mSeed2 = s2;
    mSeed3 = s3;
  }
  // In [0, 1).
  f32 get();
  f32 getF(f32 max) { return get() * max; }
  f32 getFX(f32 max) { return (get() - 0.5f) * max * 2.0f; }
  f32 getValue(f32 base, f32 range) { return getF(range) + base; }

  s32 mSeed1 = 0;
  s32 mSeed2 = 0;
  s32 mSeed3 = 0;
};

// atan(i / 1024) in 16-bit angle units, 0 to 8192.
extern u16 atntable[1025];

namespace cM_detail {
// The seeds of both generators, for tests and diagnostics.
struct RndSeeds {
  s32 r0, r1, r2;
};
RndSeeds rndSeeds();
RndSeeds rndSeeds2();
}  // namespace cM_detail
