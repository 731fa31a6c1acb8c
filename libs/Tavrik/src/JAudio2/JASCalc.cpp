#include "JAudio2/JASCalc.h"

#include <bit>
#include <limits>

void JASCalc::imixcopy(const s16* a, const s16* b, s16* dst, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    dst[2 * i] = a[i];
    dst[2 * i + 1] = b[i];
  }
}

float JASCalc::pow2(float x) {
  const int whole = x >= 0.0f ? static_cast<int>(x - 0.5f) : static_cast<int>(x + 0.5f);
  if (whole > 128) {
    return std::numeric_limits<float>::infinity();
  }
  float f = x - static_cast<float>(whole);
  float factor = 1.0f;
  if (f < 0.0f) {
    f += 0.5f;
    factor = 0.70710677f;
  }
  const float p =
      f * (0.6931472f +
           f * (0.24022661f + f * (0.055502914f + f * (0.009625022f + f * (0.0013131053f + f * 0.00018300806f)))));
  // 2^whole straight into the exponent field; the range the engine uses stays within normal floats.
  const int biased = whole + 127;
  const float scale = biased <= 0 ? 0.0f : std::bit_cast<float>(static_cast<u32>(biased) << 23);
  return (factor * 0.75f + (p + 0.25f) * factor) * scale;
}
