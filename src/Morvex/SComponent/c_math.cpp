#include "Morvex/SComponent/c_math.h"

#include <cmath>

#include "Morvex/SComponent/c_m3d.h"
#include "zuzuvavi/log.hpp"

namespace {

const zuzuvavi::Log Log("vesk");

struct AtanTableInit {
  AtanTableInit() {
    for (int i = 0; i < 1025; ++i) {
      atntable[i] = static_cast<u16>(std::lround(std::atan(i / 1024.0) * 32768.0 / M_PI));
    }
  }
};

struct Generator {
  s32 r0 = 0;
  s32 r1 = 0;
  s32 r2 = 0;

  // Wichmann-Hill: three small congruential generators summed modulo 1.
  f32 next() {
    r0 = static_cast<s32>(static_cast<u32>(r0) * 171u) % 30269;
    r1 = static_cast<s32>(static_cast<u32>(r1) * 172u) % 30307;
    r2 = static_cast<s32>(static_cast<u32>(r2) * 170u) % 30323;
    const f32 sum = (static_cast<f32>(r1) / 30307.0f + static_cast<f32>(r0) / 30269.0f) +
                    static_cast<f32>(r2) / 30323.0f;
    return std::fabs(std::fmod(sum, 1.0f));
  }
};

Generator sRnd;
Generator sRnd2;

}  // namespace

u16 atntable[1025];

f32 cM_rnd_c::get() {
  // 32-bit wrapping products; the remainder keeps the seed's sign.
  mSeed1 = static_cast<s32>(static_cast<u32>(mSeed1) * 171u) % 30269;
  mSeed2 = static_cast<s32>(static_cast<u32>(mSeed2) * 172u) % 30307;
  mSeed3 = static_cast<s32>(static_cast<u32>(mSeed3) * 170u) % 30323;
  const f32 sum = static_cast<f32>(mSeed1) / 30269.0f + static_cast<f32>(mSeed2) / 30307.0f +
                  static_cast<f32>(mSeed3) / 30323.0f;
  return std::fabs(std::fmod(sum, 1.0f));
}
static AtanTableInit sAtanTableInit __attribute__((init_priority(1000)));

s16 cM_rad2s(f32 rad) {
  const f32 wrapped = std::fmod(rad, 6.2831855f);
  return static_cast<s16>(cM_ftoi(wrapped * 10430.378f));
}

u16 U_GetAtanTable(f32 a, f32 b) {
  s32 index = cM_ftoi(a / b * 1024.0f);
  if (index < 0 || index > 1024) {
    Log.warn("U_GetAtanTable: idx out of range: {}", index);
    index = index < 0 ? 0 : 1024;
  }
  return atntable[index];
}

s16 cM_atan2s(f32 y, f32 x) {
  if (std::fabs(y) < G_CM3D_F_ABS_MIN) {
    return x < 0.0f ? static_cast<s16>(-0x8000) : 0;
  }
  if (std::fabs(x) < G_CM3D_F_ABS_MIN) {
    return y >= 0.0f ? 0x4000 : -0x4000;
  }
  s32 result;
  if (y >= 0.0f) {
    if (x >= 0.0f) {
      result = x >= y ? U_GetAtanTable(y, x) : 0x4000 - U_GetAtanTable(x, y);
    } else {
      result = y > -x ? 0x4000 + U_GetAtanTable(-x, y) : 0x8000 - U_GetAtanTable(y, -x);
    }
  } else {
    if (x < 0.0f) {
      result = y >= x ? (U_GetAtanTable(-y, -x) ^ 0x8000) : -0x4000 - U_GetAtanTable(-x, -y);
    } else {
      result = -y > x ? -0x4000 + U_GetAtanTable(x, -y) : -static_cast<s32>(U_GetAtanTable(-y, x));
    }
  }
  return static_cast<s16>(result);
}

f32 cM_atan2f(f32 y, f32 x) { return cM_atan2s(y, x) * 9.58738e-5f; }

void cM_initRnd(s32 a, s32 b, s32 c) {
  sRnd.r0 = a;
  sRnd.r1 = b;
  sRnd.r2 = c;
}

f32 cM_rnd() { return sRnd.next(); }
f32 cM_rndF(f32 max) { return cM_rnd() * max; }
f32 cM_rndFX(f32 max) { return (cM_rnd() - 0.5f) * max * 2.0f; }

void cM_initRnd2(s32 a, s32 b, s32 c) {
  sRnd2.r0 = a;
  sRnd2.r1 = b;
  sRnd2.r2 = c;
}

f32 cM_rnd2() { return sRnd2.next(); }
f32 cM_rndF2(f32 max) { return cM_rnd2() * max; }
f32 cM_rndFX2(f32 max) { return (cM_rnd2() - 0.5f) * max * 2.0f; }

namespace cM_detail {
RndSeeds rndSeeds() { return {sRnd.r0, sRnd.r1, sRnd.r2}; }
RndSeeds rndSeeds2() { return {sRnd2.r0, sRnd2.r1, sRnd2.r2}; }
}  // namespace cM_detail
