#include <gtest/gtest.h>

#include <cmath>

#include "Morvex/SComponent/c_angle.h"
#include "Morvex/SComponent/c_math.h"
#include "Morvex/SComponent/c_xyz.h"
#include "testing/log_capture.hpp"

TEST(cM_atan2s, QuadrantsAndAxes) {
  struct Case {
    f32 y, x;
    s16 expected;
  };
  const Case cases[] = {
      {0, 0, 0},          {0, -1, -0x8000},    {1, 0, 0x4000},    {-1, 0, -0x4000},
      {1, 1, 0x2000},     {1, -1, 0x6000},     {-1, -1, -0x6000}, {-1, 1, -0x2000},
      {1, 1000000, 0},    {0.5f, 1, 1024 * 0 + 4836}, {1, 0.5f, 0x4000 - 4836},
      {-0.5f, -1, static_cast<s16>(4836 ^ 0x8000)}, {-1, -0.5f, -0x4000 - 4836},
      {0.5f, -1, 0x8000 - 4836},  {1, -0.5f, 0x4000 + 4836},
      {-0.5f, 1, -4836},          {-1, 0.5f, -0x4000 + 4836},
  };
  ASSERT_EQ(atntable[512], 4836);  // round(atan(0.5) * 32768 / pi)
  for (const Case& c : cases) {
    EXPECT_EQ(cM_atan2s(c.y, c.x), c.expected) << c.y << ", " << c.x;
  }
  EXPECT_EQ(cM_atan2f(1, 0), 0x4000 * 9.58738e-5f);
}

TEST(cM_atan2s, TableEnds) {
  EXPECT_EQ(atntable[0], 0);
  EXPECT_EQ(atntable[1024], 8192);
  testing_support::LogCapture log;
  EXPECT_EQ(U_GetAtanTable(2, 1), 8192);  // clamped, with a warning
  EXPECT_TRUE(log.contains("WARNING|vesk|U_GetAtanTable: idx out of range: 2048"));
  EXPECT_EQ(U_GetAtanTable(-1, 1), 0);
  EXPECT_EQ(U_GetAtanTable(1, 0), 8192);   // infinite ratio stays in range
  EXPECT_EQ(U_GetAtanTable(NAN, 1), 0);
}

TEST(cM_rad2s, WrapsToSixteenBits) {
  EXPECT_EQ(cM_rad2s(3.1415927f), -32768);
  EXPECT_EQ(cM_rad2s(-1.5707964f), -16384);
  EXPECT_EQ(cM_rad2s(1.0f), 10430);
  EXPECT_EQ(cM_rad2s(6.2831855f + 1.0f), 10430);
}

TEST(cXyz, GuardedNormalisations) {
  EXPECT_EQ(cXyz(1e-6f, 0, 0).normZP(), cXyz::Zero);
  const cXyz big = cXyz(1e-5f, 0, 0).normZP();
  EXPECT_NEAR(big.x, 1.0f, 1e-6f);
  EXPECT_EQ(big.y, 0.0f);

  const cXyz scaled = cXyz(1e-6f, 0, 0).normZC();
  EXPECT_NEAR(scaled.x, 1.0f, 1e-6f);
  EXPECT_EQ(scaled.z, 0.0f);
  EXPECT_EQ(cXyz(0, 0, 0).normZC(), cXyz::BaseZ);

  cXyz zero(0, 0, 0);
  EXPECT_FALSE(zero.normalizeRS());
  EXPECT_EQ(zero, cXyz::Zero);
  cXyz v(0, 3, 4);
  EXPECT_TRUE(v.normalizeRS());
  EXPECT_NEAR(v.y, 0.6f, 1e-6f);
  cXyz w(1e-6f, 0, 0);
  EXPECT_EQ(w.normalizeZP(), cXyz::Zero);

  const cXyz n = cXyz(0, 0, 0).norm();
  EXPECT_TRUE(std::isnan(n.x));
  cXyz unit(1, 0, 0);
  const cXyz copy = unit.normalize();
  EXPECT_EQ(copy.x, std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(unit.x, copy.x);
}

TEST(cXyz, ArithmeticAndComparison) {
  const cXyz a(1, 2, 3);
  const cXyz b(4, 5, 6);
  EXPECT_EQ(a + b, cXyz(5, 7, 9));
  EXPECT_EQ(b - a, cXyz(3, 3, 3));
  EXPECT_EQ(a * 2.0f, cXyz(2, 4, 6));
  EXPECT_EQ(a * b, cXyz(4, 10, 18));
  EXPECT_EQ(b / 2.0f, cXyz(2, 2.5f, 3));
  const cXyz inf = a / 0.0f;
  EXPECT_TRUE(std::isinf(inf.x));
  EXPECT_EQ(cXyz::BaseX.getCrossProduct(cXyz::BaseY), cXyz::BaseZ);
  EXPECT_EQ(cXyz::BaseX.outprod(cXyz::BaseY), cXyz::BaseZ);
  const cXyz nan(NAN, 0, 0);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_TRUE(cXyz(3e-6f, -3e-6f, 0).isZero());
  EXPECT_FALSE(cXyz(4e-6f, 0, 0).isZero());
}

TEST(cXyz, HeadingAndPitch) {
  EXPECT_EQ(cXyz(1, 0, 0).atan2sX_Z(), 0x4000);
  EXPECT_EQ(cXyz(0, 0, -1).atan2sX_Z(), -32768);
  EXPECT_EQ(cXyz(0, 0, 1).atan2sX_Z(), 0);
  EXPECT_EQ(cXyz(0, -1, 0).atan2sY_XZ(), 0x4000);
  EXPECT_EQ(cXyz(1, -1, 0).atan2sY_XZ(), 0x2000);
}

TEST(csXyz, WrapsAndScales) {
  const csXyz sum = csXyz(0x7000, 0, 0) + csXyz(0x2000, 0, 0);
  EXPECT_EQ(sum.x, -0x7000);
  csXyz acc(1, 2, 3);
  acc += csXyz(1, 1, 1);
  EXPECT_EQ(acc.z, 4);
  EXPECT_EQ((csXyz(-0x8000, 0, 0) - csXyz(1, 0, 0)).x, 0x7FFF);
  const csXyz half = csXyz(100, -100, 3) * 0.5f;
  EXPECT_EQ(half.x, 50);
  EXPECT_EQ(half.y, -50);
  EXPECT_EQ(half.z, 1);
}

TEST(cSAngle, Conversions) {
  const cSAngle quarter(static_cast<s16>(0x4000));
  EXPECT_EQ(quarter.Degree(), 90.0f);
  EXPECT_EQ(quarter.Radian(), 0x4000 * 9.58738e-5f);
  EXPECT_EQ(quarter.Norm(), 0.5f);
  EXPECT_EQ(quarter.Inv(), -0x4000);
  EXPECT_EQ(cSAngle(static_cast<s16>(-32768)).Abs(), -32768);
  EXPECT_EQ(cSAngle(static_cast<s16>(-5)).Abs(), 5);
  EXPECT_EQ(cSAngle(90.0f).Val(), 16384);
  EXPECT_EQ(cSAngle(45.5f).Val(), 8283);  // 8283.02 truncated
  EXPECT_EQ(cSAngle(-45.5f).Val(), -8283);
  EXPECT_NEAR(quarter.Sin(), 1.0f, 1e-6f);
  EXPECT_NEAR(quarter.Cos(), 0.0f, 1e-6f);
}

TEST(cSAngle, OperatorsWrap) {
  const cSAngle a(static_cast<s16>(0x7000));
  EXPECT_EQ((a + cSAngle(static_cast<s16>(0x2000))).Val(), -0x7000);
  EXPECT_EQ((a + static_cast<s16>(0x2000)).Val(), -0x7000);
  EXPECT_EQ((-cSAngle(static_cast<s16>(-32768))).Val(), -32768);
  EXPECT_EQ((a - static_cast<s16>(0x1000)).Val(), 0x6000);
  cSAngle b(static_cast<s16>(100));
  b += static_cast<s16>(50);
  b -= cSAngle(static_cast<s16>(30));
  EXPECT_EQ(b.Val(), 120);
  b *= 0.5f;
  EXPECT_EQ(b.Val(), 60);
  EXPECT_EQ((b * -1.5f).Val(), -90);
  EXPECT_EQ(static_cast<s16>(10) + b, 70);
  EXPECT_EQ(static_cast<s16>(10) - b, -50);
}

TEST(cDegree, WrapsIntoHalfOpenRange) {
  EXPECT_EQ(cDegree(540.0f).Val(), -180.0f);
  EXPECT_EQ(cDegree(-190.0f).Val(), 170.0f);
  EXPECT_EQ(cDegree(-180.0f).Val(), -180.0f);
  EXPECT_EQ(cDegree(180.0f).Val(), -180.0f);
  EXPECT_EQ(cDegree(90.0f).Radian(), 90.0f * 0.017453292f);
  EXPECT_NEAR(cDegree(45.0f).Tan(), 1.0f, 1e-6f);
}

TEST(cSGlobe, FormalFoldsLatitudeBeyondTheQuarterTurn) {
  const cSGlobe g(1.0f, static_cast<s16>(0x5000), static_cast<s16>(0));
  EXPECT_EQ(g.latitude.Val(), 0x3000);
  EXPECT_EQ(g.longitude.Val(), -32768);
  const cSGlobe neg(-2.0f, static_cast<s16>(0x1000), static_cast<s16>(0x100));
  EXPECT_EQ(neg.radius, 2.0f);
  EXPECT_EQ(neg.latitude.Val(), -0x1000);
  EXPECT_EQ(neg.longitude.Val(), static_cast<s16>(0x8100));
  cSGlobe inv(3.0f, static_cast<s16>(0x1000), static_cast<s16>(0x100));
  inv.Invert();
  EXPECT_EQ(inv.radius, 3.0f);
  EXPECT_EQ(inv.latitude.Val(), -0x1000);
  EXPECT_EQ(inv.longitude.Val(), static_cast<s16>(0x8100));
}

TEST(cSGlobe, RoundTripsThroughCartesian) {
  const cXyz v(3.0f, 4.0f, -5.0f);
  const cSGlobe g(v);
  EXPECT_NEAR(g.radius, std::sqrt(50.0f), 1e-5f);
  const cXyz back = g.Xyz();
  EXPECT_NEAR(back.x, v.x, 2e-3f);
  EXPECT_NEAR(back.y, v.y, 2e-3f);
  EXPECT_NEAR(back.z, v.z, 2e-3f);
  const cXyz n = g.Norm();
  EXPECT_NEAR(PSVECMag(&n), 1.0f, 1e-5f);
  const cXyz up = cSGlobe(2.0f, static_cast<s16>(0x4000), static_cast<s16>(0)).Xyz();
  EXPECT_NEAR(up.y, 2.0f, 1e-6f);
  EXPECT_NEAR(up.x, 0.0f, 1e-6f);
}

TEST(cSPolar, FormalAndCartesian) {
  cSPolar p;
  p.Val(-1.0f, static_cast<s16>(0x1000), static_cast<s16>(0));
  EXPECT_EQ(p.radius, 1.0f);
  EXPECT_EQ(p.theta.Val(), 0x7000);
  EXPECT_EQ(p.phi.Val(), -32768);
  p.Val(1.0f, static_cast<s16>(-0x1000), static_cast<s16>(0));
  EXPECT_EQ(p.theta.Val(), 0x1000);
  EXPECT_EQ(p.phi.Val(), -32768);

  const cSPolar fromX(cXyz(0, 0, 2));
  EXPECT_EQ(fromX.radius, 2.0f);
  EXPECT_EQ(fromX.theta.Val(), 0x4000);
  EXPECT_EQ(fromX.phi.Val(), 0);
  const cXyz pt = fromX.Xyz();
  EXPECT_NEAR(pt.z, 2.0f, 1e-5f);
  cSGlobe g;
  fromX.Globe(&g);
  EXPECT_EQ(g.latitude.Val(), 0);
  EXPECT_EQ(g.radius, 2.0f);
  EXPECT_EQ(cSPolar(cXyz(0, 0, 0)).radius, 0.0f);
}

TEST(cM_rnd, ReproducesTheSequence) {
  cM_initRnd(100, 100, 100);
  const f32 expected[] = {0.693091f, 0.525391f, 0.149102f};
  const cM_detail::RndSeeds seeds[] = {{17100, 17200, 17000}, {18276, 18621, 9315}, {7489, 20577, 6754}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(cM_rnd(), expected[i], 1e-6f);
    const auto s = cM_detail::rndSeeds();
    EXPECT_EQ(s.r0, seeds[i].r0);
    EXPECT_EQ(s.r1, seeds[i].r1);
    EXPECT_EQ(s.r2, seeds[i].r2);
  }
  cM_initRnd(100, 100, 100);
  const f32 first = cM_rnd();
  cM_initRnd(100, 100, 100);
  EXPECT_EQ(cM_rndF(10.0f), first * 10.0f);
  cM_initRnd(100, 100, 100);
  EXPECT_EQ(cM_rndFX(10.0f), (first - 0.5f) * 10.0f * 2.0f);
}

TEST(cM_rnd, SecondGeneratorIsIndependent) {
  cM_initRnd2(0, 0, 0);
  EXPECT_EQ(cM_rnd2(), 0.0f);
  cM_initRnd(100, 100, 100);
  cM_initRnd2(100, 100, 100);
  EXPECT_NEAR(cM_rnd2(), 0.693091f, 1e-6f);
  EXPECT_NEAR(cM_rnd(), 0.693091f, 1e-6f);  // untouched by the twin
  EXPECT_NEAR(cM_rndF2(1.0f), 0.525391f, 1e-6f);
  EXPECT_NEAR(cM_rndFX2(1.0f), (0.149102f - 0.5f) * 2.0f, 1e-5f);
}

TEST(cM_rnd_c, OwnSeedsAndDerivedForms) {
  cM_rnd_c rnd;
  rnd.init(1, 1, 1);
  const f32 first = std::fabs(std::fmod(171.0f / 30269.0f + 172.0f / 30307.0f + 170.0f / 30323.0f, 1.0f));
  EXPECT_EQ(rnd.get(), first);
  EXPECT_EQ(rnd.mSeed1, 171);
  // The global generator is untouched by the object.
  const cM_detail::RndSeeds before = cM_detail::rndSeeds();
  cM_rnd_c other;
  other.init(5, 6, 7);
  const f32 value = other.get();
  other.init(5, 6, 7);
  EXPECT_EQ(other.getF(4.0f), value * 4.0f);
  other.init(5, 6, 7);
  EXPECT_EQ(other.getFX(4.0f), (value - 0.5f) * 4.0f * 2.0f);
  other.init(5, 6, 7);
  EXPECT_EQ(other.getValue(10.0f, 4.0f), value * 4.0f + 10.0f);
  EXPECT_EQ(cM_detail::rndSeeds().r0, before.r0);
}

TEST(cM_rnd_c, NegativeSeedsStayNegativeAndValuesStayInRange) {
  cM_rnd_c rnd;
  rnd.init(-3, -40000, -7);
  for (int i = 0; i < 50; ++i) {
    const f32 v = rnd.get();
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    EXPECT_LE(rnd.mSeed1, 0);
    EXPECT_LE(rnd.mSeed3, 0);
  }
}
