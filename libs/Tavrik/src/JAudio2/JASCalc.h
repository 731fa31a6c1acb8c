#pragma once
// The engine's numeric helpers.
#include "narwick/types.h"

class JASCalc {
 public:
  // Interleaves two sample runs: dst[2i] = a[i], dst[2i + 1] = b[i].
  static void imixcopy(const s16* a, const s16* b, s16* dst, u32 count);
  // Saturates to the 16-bit sample range.
  template <typename A, typename B>
  static A clamp(B x);
  // 2 to the power x by a polynomial; +infinity above 2^128.
  static float pow2(float x);
  static float fake1() { return 0.5f; }
  static float fake2(int x);
  static float fake3() { return 0.0f; }

  // Low-pass IIR coefficients by cutoff row, darkest first; the last row passes the signal unchanged.
  static const s16 CUTOFF_TO_IIR_TABLE[128][4];
};

template <>
inline s16 JASCalc::clamp<s16, int>(int x) {
  if (x < -32767) {
    return -32768;
  }
  if (x > 32767) {
    return 32767;
  }
  return static_cast<s16>(x);
}

inline float JASCalc::fake2(int x) { return clamp<s16, int>(x); }
