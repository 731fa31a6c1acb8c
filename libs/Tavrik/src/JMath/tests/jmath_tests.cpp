#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"

namespace {

u32 bits(f32 v) {
  u32 b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

}  // namespace

TEST(JMathTables, SineCosineSpotValues) {
  const auto& t = JMath::sincosTable_.table;
  EXPECT_EQ(t[0][0], 0.0f);
  EXPECT_EQ(t[0][1], 1.0f);
  EXPECT_EQ(bits(t[1024][0]), 0x3F3504F3u);  // sin 45 degrees
  EXPECT_EQ(bits(t[1024][1]), 0x3F3504F3u);
  EXPECT_EQ(t[2048][0], 1.0f);  // a quarter turn
  EXPECT_EQ(bits(t[2048][1]), 0xB33BBD2Eu);  // -4.37e-8: 2*pi was rounded to single
  EXPECT_EQ(t[4096][1], -1.0f);
  EXPECT_EQ(t[6144][0], -1.0f);
  EXPECT_EQ(bits(t[1][0]), 0x3A490FDAu);
}

TEST(JMathTables, AngleLookupDropsTheLowThreeBits) {
  EXPECT_EQ(JMath::sincosTable_.sinShort(0x4000), 1.0f);
  EXPECT_EQ(JMath::sincosTable_.sinShort(0x4007), 1.0f);
  EXPECT_EQ(JMath::sincosTable_.sinShort(-0x4000), -1.0f);  // 0xC000: entry 6144
  EXPECT_NE(JMath::sincosTable_.sinShort(0x4008), 1.0f);
}

TEST(JMathTables, ArcTables) {
  EXPECT_EQ(JMath::atanTable_.table[0], 0.0f);
  EXPECT_EQ(bits(JMath::atanTable_.table[1024]), 0x3F490FDBu);
  EXPECT_EQ(bits(JMath::atanTable_.table[512]), 0x3EED6338u);  // atan(0.5)
  EXPECT_EQ(JMath::asinAcosTable_.table[0], 0.0f);
  EXPECT_EQ(bits(JMath::asinAcosTable_.table[512]), 0x3F060A92u);  // asin(0.5) = pi/6
  EXPECT_EQ(JMath::asinAcosTable_.table[1024], static_cast<f32>(M_PI / 2));
}

TEST(JMathQuat, EulerToQuat) {
  Quaternion q;
  JMAEulerToQuat(0, 0, 0, &q);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 1.0f);

  JMAEulerToQuat(0, 0, -32768, &q);  // half angle -16384 reads entry 6144
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, -1.0f);
  EXPECT_NEAR(q.w, 0.0f, 1e-6f);

  JMAEulerToQuat(0x4000, 0, 0, &q);  // a quarter turn about x
  const f32 s45 = JMath::sincosTable_.table[1024][0];
  EXPECT_EQ(q.x, s45);
  EXPECT_EQ(q.w, s45);
  EXPECT_EQ(q.y, 0.0f);
}

TEST(JMathQuat, LerpEndsAndOppositeHalfSpaces) {
  const Quaternion p = {0.0f, 0.0f, 0.0f, 1.0f};
  const Quaternion q = {0.0f, 0.6f, 0.0f, 0.8f};
  Quaternion out;
  JMAQuatLerp(&p, &q, 0.0f, &out);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_EQ(out.w, 1.0f);
  JMAQuatLerp(&p, &q, 1.0f, &out);
  EXPECT_EQ(out.y, 0.6f);
  EXPECT_EQ(out.w, 0.8f);
  const Quaternion opposite = {0.0f, -0.6f, 0.0f, -0.8f};
  JMAQuatLerp(&p, &opposite, 1.0f, &out);  // d < 0: heads for -q
  EXPECT_EQ(out.y, 0.6f);
  EXPECT_EQ(out.w, 0.8f);
  JMAQuatLerp(&p, &q, 0.5f, &out);  // (p - q) * -t + p, not normalised
  EXPECT_EQ(out.y, (0.0f - 0.6f) * -0.5f + 0.0f);
  EXPECT_EQ(out.w, (1.0f - 0.8f) * -0.5f + 1.0f);
}

TEST(JMathVec, FastSqrtUsesTheEstimateAlone) {
  EXPECT_EQ(JMAFastSqrt(1.0f), 0.99981689453125f);
  EXPECT_EQ(JMAFastSqrt(4.0f), 4.0f * 0.499908447265625f);
  EXPECT_EQ(JMAFastSqrt(0.0f), 0.0f);
  EXPECT_EQ(JMAFastSqrt(-4.0f), -4.0f);
}

TEST(JMathVec, NormalizeScaleAddApplyScale) {
  const Vec v = {0.0f, 3.0f, 4.0f};
  Vec n;
  JMAFastVECNormalize(&v, &n);
  EXPECT_EQ(n.y, 3.0f * (1.0f / 5.0f));
  EXPECT_EQ(n.z, 4.0f * (1.0f / 5.0f));
  const Vec zero = {0.0f, 0.0f, 0.0f};
  JMAFastVECNormalize(&zero, &n);
  EXPECT_FALSE(std::isfinite(n.x));

  const Vec a = {1.0f, 2.0f, 3.0f};
  const Vec b = {10.0f, 20.0f, 30.0f};
  Vec out;
  JMAVECScaleAdd(&a, &b, &out, 2.0f);
  EXPECT_EQ(out.x, 12.0f);
  EXPECT_EQ(out.z, 36.0f);

  Mtx m;
  C_MTXTrans(m, 5.0f, 6.0f, 7.0f);
  m[0][1] = 1.0f;
  Mtx scaled;
  JMAMTXApplyScale(m, scaled, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(scaled[0][0], 2.0f);
  EXPECT_EQ(scaled[0][1], 3.0f);
  EXPECT_EQ(scaled[2][2], 4.0f);
  EXPECT_EQ(scaled[0][3], 5.0f);
  EXPECT_EQ(scaled[2][3], 7.0f);
}

TEST(JMathRandom, FastGeneratorSequence) {
  JMath::TRandom_fast_ r(0);
  EXPECT_EQ(r.get(), 1013904223u);
  EXPECT_EQ(r.get(), 1013904223u * 1664525u + 1013904223u);
  JMath::TRandom_fast_ f(0);
  const f32 first = f.get_ufloat_1();
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  u32 expectBits = (1013904223u >> 9) | 0x3F800000u;
  f32 expect;
  std::memcpy(&expect, &expectBits, sizeof(expect));
  EXPECT_EQ(first, expect - 1.0f);
}
