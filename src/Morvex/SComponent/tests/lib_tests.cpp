#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Morvex/SComponent/c_lib.h"

namespace {

struct AddCalcCase {
  f32 value, target, scale, maxStep, minStep;
  f32 expectedValue;
};

}  // namespace

TEST(cLibAddCalc, ProportionalStepClampedOrMinimumStepWithSnap) {
  const AddCalcCase cases[] = {
      {0.0f, 10.0f, 0.5f, 3.0f, 1.0f, 3.0f},     // clamped to max step
      {9.5f, 10.0f, 0.5f, 3.0f, 1.0f, 10.0f},    // 0.25 below min: +1 passes the target and snaps
      {8.0f, 10.0f, 0.5f, 3.0f, 1.0f, 9.0f},     // exactly the min step counts as proportional
      {5.0f, 3.0f, 0.0f, 3.0f, 1.0f, 4.0f},      // scale 0: the step 0 is not positive, so -min
      {1.0f, 3.0f, 0.0f, 3.0f, 1.0f, 3.0f},      // ... which passes the target and snaps
      {10.0f, 0.0f, 0.25f, 100.0f, 0.5f, 7.5f},  // downward proportional
      {0.2f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f},      // downward below min: snaps
      {4.0f, 4.0f, 0.5f, 1.0f, 1.0f, 4.0f},      // at the target: nothing
  };
  for (const AddCalcCase& c : cases) {
    f32 value = c.value;
    const f32 rest = cLib_addCalc(&value, c.target, c.scale, c.maxStep, c.minStep);
    EXPECT_FLOAT_EQ(value, c.expectedValue) << c.value << " -> " << c.target;
    EXPECT_FLOAT_EQ(rest, std::fabs(c.target - value));
  }
}

TEST(cLibAddCalc, TwoAndZeroFormsClampBothWays) {
  f32 v = 0.0f;
  cLib_addCalc2(&v, 10.0f, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(v, 2.0f);
  cLib_addCalc2(&v, -10.0f, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(v, 0.0f);
  cLib_addCalc2(&v, 1.0f, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  v = 8.0f;
  cLib_addCalc0(&v, 0.5f, 3.0f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  v = -2.0f;
  cLib_addCalc0(&v, 0.5f, 3.0f);
  EXPECT_FLOAT_EQ(v, -1.0f);
}

TEST(cLibAddCalc, AngleFormsUseTruncatingDivisionAndTheShortWay) {
  struct Case {
    s16 value, target, scale, maxStep, minStep, expected;
  };
  const Case cases[] = {
      {0, 7, 4, 100, 2, 2},              // step 1 within the min step: moves by 2
      {0, 1, 4, 100, 2, 1},              // +2 passes the target: snaps
      {0, -7, 4, 100, 2, -2},            // downward within the min step
      {0, 4000, 2, 1000, 10, 1000},      // clamped to the max step
      {0, -4000, 2, 1000, 10, -1000},    // clamped downward
      {32000, -32000, 2, 10000, 1, -32768},  // the short way through 32767: diff 1536, step 768
      {5, 5, 2, 100, 1, 5},
  };
  for (const Case& c : cases) {
    s16 value = c.value;
    const s16 rest = cLib_addCalcAngleS(&value, c.target, c.scale, c.maxStep, c.minStep);
    EXPECT_EQ(value, c.expected) << c.value << " -> " << c.target;
    EXPECT_EQ(rest, static_cast<s16>(c.target - value));
  }
  s16 value = 0;
  cLib_addCalcAngleS2(&value, 3000, 2, 1000);
  EXPECT_EQ(value, 1000);
  cLib_addCalcAngleS2(&value, 1200, 2, 1000);
  EXPECT_EQ(value, 1100);
  cLib_addCalcAngleS2(&value, -30000, 2, 1000);
  EXPECT_EQ(value, 100);
}

TEST(cLibChase, ScalarsArriveExactlyAndStepZeroOnlyCompares) {
  u8 uc = 250;
  EXPECT_FALSE(cLib_chaseUC(&uc, 255, 3));
  EXPECT_EQ(uc, 253);
  EXPECT_TRUE(cLib_chaseUC(&uc, 255, 3));
  EXPECT_EQ(uc, 255);
  EXPECT_FALSE(cLib_chaseUC(&uc, 0, 0));
  EXPECT_TRUE(cLib_chaseUC(&uc, 255, 0));
  EXPECT_EQ(uc, 255);

  s16 s = -5;
  EXPECT_FALSE(cLib_chaseS(&s, -20, 10));
  EXPECT_EQ(s, -15);
  EXPECT_TRUE(cLib_chaseS(&s, -20, 10));
  EXPECT_EQ(s, -20);
  s = 32000;
  EXPECT_TRUE(cLib_chaseS(&s, 32767, 1000)) << "no wrap past the largest value";
  EXPECT_EQ(s, 32767);

  f32 f = 1.0f;
  EXPECT_FALSE(cLib_chaseF(&f, 2.0f, 0.4f));
  EXPECT_FALSE(cLib_chaseF(&f, 2.0f, 0.4f));
  EXPECT_TRUE(cLib_chaseF(&f, 2.0f, 0.4f));
  EXPECT_EQ(f, 2.0f);
  EXPECT_TRUE(cLib_chaseF(&f, 2.0f, 0.0f));
  EXPECT_FALSE(cLib_chaseF(&f, 3.0f, 0.0f));
  EXPECT_EQ(f, 2.0f);
  f32 nan = std::numeric_limits<f32>::quiet_NaN();
  EXPECT_FALSE(cLib_chaseF(&nan, 1.0f, 0.5f));
}

TEST(cLibChase, AnglesGoTheShortWayRound) {
  s16 a = 32000;
  EXPECT_FALSE(cLib_chaseAngleS(&a, -32000, 1000));
  EXPECT_EQ(a, -32536);
  EXPECT_TRUE(cLib_chaseAngleS(&a, -32000, 1000));
  EXPECT_EQ(a, -32000);
  a = 100;
  EXPECT_FALSE(cLib_chaseAngleS(&a, 100 - 3000, 0));
  EXPECT_EQ(a, 100);
  EXPECT_EQ(cLib_distanceAngleS(-32768, 0), 32768);
  EXPECT_EQ(cLib_distanceAngleS(32000, -32000), 1536);
  EXPECT_EQ(cLib_distanceAngleS(5, 5), 0);
}

TEST(cLibChase, PositionsArriveAndXZCopiesTheTargetsHeight) {
  cXyz p(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(cLib_chasePos(&p, cXyz(3.0f, 4.0f, 0.0f), 2.5f));
  EXPECT_NEAR(p.x, 1.5f, 1e-6f);
  EXPECT_NEAR(p.y, 2.0f, 1e-6f);
  EXPECT_TRUE(cLib_chasePos(&p, cXyz(3.0f, 4.0f, 0.0f), 2.5f));
  EXPECT_EQ(p, cXyz(3.0f, 4.0f, 0.0f));
  EXPECT_FALSE(cLib_chasePos(&p, cXyz(0.0f, 0.0f, 0.0f), 0.0f));

  cXyz q(0.0f, 5.0f, 0.0f);
  EXPECT_FALSE(cLib_chasePosXZ(&q, cXyz(0.0f, 9.0f, 10.0f), 4.0f));
  EXPECT_EQ(q, cXyz(0.0f, 5.0f, 4.0f));
  EXPECT_TRUE(cLib_chasePosXZ(&q, cXyz(0.0f, 9.0f, 6.0f), 4.0f));
  EXPECT_EQ(q, cXyz(0.0f, 9.0f, 6.0f));
  // Step 0: only whether it is there, height aside.
  EXPECT_TRUE(cLib_chasePosXZ(&q, cXyz(0.0f, -3.0f, 6.0f), 0.0f));
  EXPECT_EQ(q.y, 9.0f);
}

TEST(cLibAddCalcPos, ClampsToMaxAndMinStepAndSnaps) {
  cXyz p(10.0f, 0.0f, 0.0f);
  const cXyz origin(0.0f, 0.0f, 0.0f);
  EXPECT_NEAR(cLib_addCalcPos(&p, origin, 0.5f, 2.0f, 0.5f), 8.0f, 1e-5f);
  p.set(2.0f, 0.0f, 0.0f);
  EXPECT_NEAR(cLib_addCalcPos(&p, origin, 0.1f, 2.0f, 0.5f), 1.5f, 1e-5f) << "raised to the min step";
  p.set(0.4f, 0.0f, 0.0f);
  EXPECT_EQ(cLib_addCalcPos(&p, origin, 0.1f, 2.0f, 0.5f), 0.0f) << "closer than the min step: snaps";
  EXPECT_EQ(p, origin);
  p.set(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(cLib_addCalcPos(&p, origin, 0.0f, 2.0f, 0.0f), 0.0f) << "a vanishing step snaps";

  cXyz h(0.0f, 7.0f, 10.0f);
  EXPECT_NEAR(cLib_addCalcPosXZ(&h, cXyz(0.0f, -3.0f, 0.0f), 0.5f, 2.0f, 0.5f), 8.0f, 1e-5f);
  EXPECT_EQ(h.y, 7.0f);
  h.set(0.0f, 7.0f, 0.2f);
  EXPECT_EQ(cLib_addCalcPosXZ(&h, cXyz(0.0f, -3.0f, 0.0f), 0.5f, 2.0f, 0.5f), 0.0f);
  EXPECT_EQ(h, cXyz(0.0f, 7.0f, 0.0f));

  cXyz r(10.0f, 0.0f, 0.0f);
  cLib_addCalcPos2(&r, origin, 0.5f, 2.0f);
  EXPECT_NEAR(r.x, 8.0f, 1e-5f);
  cLib_addCalcPos2(&r, origin, 0.1f, 2.0f);
  EXPECT_NEAR(r.x, 7.2f, 1e-5f);
  cXyz s(0.0f, 4.0f, 10.0f);
  cLib_addCalcPosXZ2(&s, origin, 0.5f, 2.0f);
  EXPECT_EQ(s, cXyz(0.0f, 4.0f, 8.0f));
}

TEST(cLibAngles, TargetAnglesAndOffsets) {
  const cXyz from(1.0f, 0.0f, 1.0f);
  const cXyz ahead(1.0f, 0.0f, 5.0f);
  const cXyz level(4.0f, 0.0f, 1.0f);
  EXPECT_EQ(cLib_targetAngleY(&from, &ahead), 0);
  EXPECT_EQ(cLib_targetAngleY(from, cXyz(5.0f, 0.0f, 1.0f)), 0x4000);
  const cXyz up(1.0f, 3.0f, 1.0f);
  EXPECT_EQ(cLib_targetAngleX(&from, &up), 0x4000);
  EXPECT_EQ(cLib_targetAngleX(&from, &level), 0);
  EXPECT_FLOAT_EQ(from.absXZ(cXyz(4.0f, 9.0f, 5.0f)), 5.0f);

  cXyz out;
  const cXyz offset(0.0f, 2.0f, 3.0f);
  cLib_offsetPos(&out, &from, 0x4000, &offset);
  EXPECT_NEAR(out.x, 4.0f, 1e-5f);
  EXPECT_NEAR(out.y, 2.0f, 1e-5f);
  EXPECT_NEAR(out.z, 1.0f, 1e-5f);
}

TEST(cLibWorkMatrix, PushPullTransformAndTheDepthLimit) {
  MtxInit();
  MtxTrans(1.0f, 2.0f, 3.0f, 0);
  MtxScale(2.0f, 2.0f, 2.0f, 1);
  cXyz out;
  const cXyz in(1.0f, 1.0f, 1.0f);
  MtxPosition(&in, &out);
  EXPECT_EQ(out, cXyz(3.0f, 4.0f, 5.0f));
  Mtx* first = calc_mtx;
  ASSERT_TRUE(MtxPush());
  MtxTrans(10.0f, 0.0f, 0.0f, 1);
  MtxPosition(&in, &out);
  EXPECT_EQ(out, cXyz(23.0f, 4.0f, 5.0f));
  ASSERT_TRUE(MtxPull());
  EXPECT_EQ(calc_mtx, first);
  MtxPosition(&in, &out);
  EXPECT_EQ(out, cXyz(3.0f, 4.0f, 5.0f));
  EXPECT_FALSE(MtxPull());
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(MtxPush()) << i;
  }
  EXPECT_FALSE(MtxPush()) << "ten slots";
  MtxInit();
  EXPECT_EQ(calc_mtx, first);
}

TEST(cLibMemory, CopyAndFill) {
  u8 a[4] = {1, 2, 3, 4};
  u8 b[4] = {};
  cLib_memCpy(b, a, 3);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(b[3], 0);
  cLib_memSet(a, 0xAB, 2);
  EXPECT_EQ(a[1], 0xAB);
  EXPECT_EQ(a[2], 3);
}
