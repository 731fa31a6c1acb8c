#include <gtest/gtest.h>

#include <cstring>

#include "JMath/JMATrigonometric.h"
#include "m_Do/m_Do_mtx.h"

namespace {

void fill(Mtx m, f32 base) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      m[r][c] = base + static_cast<f32>(r * 4 + c);
    }
  }
}

bool same(const Mtx a, const Mtx b) { return std::memcmp(a, b, sizeof(Mtx)) == 0; }

void expect_near(const Mtx a, const Mtx b, f32 tolerance) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "row " << r << " column " << c;
    }
  }
}

class MtxStack : public ::testing::Test {
 protected:
  void SetUp() override {
    while (mDoMtx_stack_c::pop()) {
    }
  }
};

}  // namespace

TEST_F(MtxStack, SixteenPushesFitAndPopsReturnThemInReverse) {
  for (int i = 0; i < 16; ++i) {
    fill(mDoMtx_stack_c::now, static_cast<f32>(i * 100));
    EXPECT_TRUE(mDoMtx_stack_c::push()) << i;
  }
  fill(mDoMtx_stack_c::now, -1.0f);
  EXPECT_FALSE(mDoMtx_stack_c::push());
  for (int i = 15; i >= 0; --i) {
    ASSERT_TRUE(mDoMtx_stack_c::pop()) << i;
    Mtx expected;
    fill(expected, static_cast<f32>(i * 100));
    EXPECT_TRUE(same(mDoMtx_stack_c::now, expected)) << i;
  }
  Mtx last;
  C_MTXCopy(mDoMtx_stack_c::now, last);
  EXPECT_FALSE(mDoMtx_stack_c::pop());
  EXPECT_TRUE(same(mDoMtx_stack_c::now, last));
}

TEST_F(MtxStack, TranslateScaleAndRotateMultiplyOnTheRight) {
  mDoMtx_stack_c::transS(cXyz(1.0f, 2.0f, 3.0f));
  mDoMtx_stack_c::scaleM(2.0f, 2.0f, 2.0f);
  mDoMtx_YrotM(mDoMtx_stack_c::now, 0x4000);
  cXyz p(1.0f, 0.0f, 0.0f);
  cXyz out;
  C_MTXMultVec(mDoMtx_stack_c::now, &p, &out);
  // Rotated first (x to -z), then scaled, then moved.
  EXPECT_NEAR(out.x, 1.0f, 1e-5f);
  EXPECT_NEAR(out.y, 2.0f, 1e-5f);
  EXPECT_NEAR(out.z, 1.0f, 1e-5f);
}

TEST(MtxRotation, AnglesWithinOneTableStepGiveTheSameMatrix) {
  Mtx first;
  mDoMtx_YrotS(first, 0x4000);
  EXPECT_EQ(first[0][0], JMath::sincosTable_.table[2048][1]);
  EXPECT_EQ(first[0][2], JMath::sincosTable_.table[2048][0]);
  for (s16 a = 0x4001; a <= 0x4007; ++a) {
    Mtx m;
    mDoMtx_YrotS(m, a);
    EXPECT_TRUE(same(m, first)) << a;
  }
  Mtx next;
  mDoMtx_YrotS(next, 0x4008);
  EXPECT_EQ(next[0][2], JMath::sincosTable_.table[2049][0]);
}

TEST(MtxRotation, SingleAxisRowsFollowTheTable) {
  const s16 a = 0x1234;
  const f32 s = JMath::sincosTable_.sinShort(a);
  const f32 c = JMath::sincosTable_.cosShort(a);
  Mtx x, z;
  mDoMtx_XrotS(x, a);
  mDoMtx_ZrotS(z, a);
  const Mtx expectedX = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}};
  const Mtx expectedZ = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}};
  EXPECT_TRUE(same(x, expectedX));
  EXPECT_TRUE(same(z, expectedZ));
}

TEST(MtxRotation, ZeroAnglesGiveTheIdentityExactly) {
  Mtx m;
  fill(m, 7.0f);
  mDoMtx_XYZrotS(m, 0, 0, 0);
  EXPECT_TRUE(same(m, g_mDoMtx_identity));
  fill(m, 7.0f);
  mDoMtx_ZXYrotS(m, 0, 0, 0);
  EXPECT_TRUE(same(m, g_mDoMtx_identity));
  Mtx kept;
  fill(kept, 3.0f);
  C_MTXCopy(kept, m);
  mDoMtx_XYZrotM(m, 0, 0, 0);
  EXPECT_TRUE(same(m, kept));
}

TEST(MtxRotation, CombinedOrders) {
  const s16 x = 0x1000, y = 0x2345, z = -0x0F00;
  Mtx rx, ry, rz, expected, m;
  mDoMtx_XrotS(rx, x);
  mDoMtx_YrotS(ry, y);
  mDoMtx_ZrotS(rz, z);
  C_MTXConcat(rz, ry, expected);
  C_MTXConcat(expected, rx, expected);
  mDoMtx_XYZrotS(m, x, y, z);
  expect_near(m, expected, 0.0f);
  C_MTXConcat(ry, rx, expected);
  C_MTXConcat(expected, rz, expected);
  mDoMtx_ZXYrotS(m, x, y, z);
  expect_near(m, expected, 0.0f);
}

TEST(MtxToRot, InvertsZXYWhileXIsBelowAQuarterTurn) {
  const s16 cases[][3] = {{0x1000, 0x2000, 0x0800}, {-0x2000, 0x7000, -0x3000}, {0x3F00, -0x1234, 0x0100}, {0, 0, 0}};
  for (const auto& c : cases) {
    Mtx m;
    mDoMtx_ZXYrotS(m, c[0], c[1], c[2]);
    csXyz angles;
    mDoMtx_MtxToRot(m, &angles);
    EXPECT_NEAR(angles.x, c[0], 16) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_NEAR(angles.y, c[1], 16);
    EXPECT_NEAR(angles.z, c[2], 16);
  }
}

TEST(MtxToRot, AQuarterTurnUpPutsTheWholeYawIntoY) {
  Mtx m;
  mDoMtx_ZXYrotS(m, 0x4000, 0x1000, 0x0800);
  csXyz angles;
  mDoMtx_MtxToRot(m, &angles);
  EXPECT_EQ(angles.x, 0x4000);
  EXPECT_EQ(angles.z, 0);
  EXPECT_NEAR(angles.y, 0x1000 - 0x0800, 16);
}

TEST(MtxLookAt, FixedUpLooksAlongMinusZOfTheView) {
  const cXyz eye(0.0f, 0.0f, 10.0f);
  const cXyz target(0.0f, 0.0f, 0.0f);
  Mtx m;
  mDoMtx_lookAt(m, &eye, &target, 0);
  cXyz out;
  C_MTXMultVec(m, &target, &out);
  EXPECT_NEAR(out.x, 0.0f, 1e-5f);
  EXPECT_NEAR(out.y, 0.0f, 1e-5f);
  EXPECT_NEAR(out.z, -10.0f, 1e-5f);
  // Looking straight down still gives an orthonormal frame.
  const cXyz above(0.0f, 10.0f, 0.0f);
  mDoMtx_lookAt(m, &above, &target, 0);
  for (int r = 0; r < 3; ++r) {
    const f32 len = m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2];
    EXPECT_NEAR(len, 1.0f, 1e-4f) << r;
  }
  C_MTXMultVec(m, &target, &out);
  EXPECT_NEAR(out.z, -10.0f, 1e-4f);
}

TEST(MtxLookAt, RollTurnsTheViewAboutItsAxis) {
  const cXyz eye(0.0f, 0.0f, 10.0f);
  const cXyz target(0.0f, 0.0f, 0.0f);
  const cXyz right(1.0f, 0.0f, 0.0f);
  Mtx m;
  mDoMtx_lookAt(m, &eye, &target, 0x4000);
  cXyz out;
  C_MTXMultVec(m, &right, &out);
  EXPECT_NEAR(out.x, 0.0f, 1e-4f);
  EXPECT_NEAR(out.y, 1.0f, 1e-4f);
}

TEST(MtxLookAt, AZeroUpVectorCountsAsUpAndCoincidingPointsLookFromAbove) {
  const cXyz eye(1.0f, 2.0f, 3.0f);
  const cXyz target(4.0f, 2.0f, -3.0f);
  const cXyz zero(0.0f, 0.0f, 0.0f);
  const cXyz up(0.0f, 1.0f, 0.0f);
  Mtx a, b;
  mDoMtx_lookAt(a, &eye, &target, &zero, 0);
  mDoMtx_lookAt(b, &eye, &target, &up, 0);
  EXPECT_TRUE(same(a, b));

  // Eye on the target: looked at from the target raised by one unit in z.
  const cXyz raised(eye.x, eye.y, eye.z + 1.0f);
  mDoMtx_lookAt(a, &eye, &eye, &up, 0);
  C_MTXLookAt(b, &eye, &up, &raised);
  EXPECT_TRUE(same(a, b));
}

TEST(MtxLookAt, AViewWhoseSecondColumnVanishesRetriesOnceFromARaisedTarget) {
  // A level view rolled a quarter turn: the rolled matrix has nothing of y in rows 1 and 2.
  const cXyz eye(0.0f, 0.0f, 10.0f);
  const cXyz target(0.0f, 0.0f, 0.0f);
  const cXyz up(0.0f, 1.0f, 0.0f);
  Mtx m, expected, rz;
  mDoMtx_lookAt(m, &eye, &target, &up, 0x4000);
  const cXyz raised(0.0f, 1.0f, 0.0f);
  C_MTXLookAt(expected, &eye, &up, &raised);
  mDoMtx_ZrotS(rz, 0x4000);
  C_MTXConcat(rz, expected, expected);
  expect_near(m, expected, 0.0f);
  // Without the roll nothing is retried (a zero roll may only turn -0 into 0).
  mDoMtx_lookAt(m, &eye, &target, &up, 0);
  C_MTXLookAt(expected, &eye, &up, &target);
  expect_near(m, expected, 0.0f);
}

TEST(MtxInverseTranspose, MatchesTheSdkAndRefusesASingularMatrix) {
  Mtx src, dst, sdk;
  mDoMtx_XYZrotS(src, 0x1000, 0x2000, 0x3000);
  src[0][0] *= 2.0f;
  src[1][3] = 5.0f;
  ASSERT_TRUE(mDoMtx_inverseTranspose(src, dst));
  ASSERT_NE(C_MTXInvXpose(src, sdk), 0u);
  sdk[0][3] = sdk[1][3] = sdk[2][3] = 0.0f;
  expect_near(dst, sdk, 1e-5f);
  // In place.
  ASSERT_TRUE(mDoMtx_inverseTranspose(src, src));
  expect_near(src, dst, 0.0f);

  Mtx flat;
  C_MTXScale(flat, 1.0f, 0.0f, 1.0f);
  fill(dst, 9.0f);
  Mtx before;
  C_MTXCopy(dst, before);
  EXPECT_FALSE(mDoMtx_inverseTranspose(flat, dst));
  EXPECT_TRUE(same(dst, before));
}

TEST(MtxConcatProjView, RowThreeAddsTheProjectionsLastTerm) {
  const Mtx44 proj = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, -1, 0.5f}};
  Mtx view;
  C_MTXTrans(view, 1.0f, 2.0f, 3.0f);
  Mtx44 out;
  mDoMtx_concatProjView(proj, view, out);
  EXPECT_FLOAT_EQ(out[0][3], 1 * 1 + 2 * 2 + 3 * 3 + 4);
  EXPECT_FLOAT_EQ(out[3][0], 0.0f);
  EXPECT_FLOAT_EQ(out[3][2], -1.0f);
  EXPECT_FLOAT_EQ(out[3][3], -3.0f + 0.5f);
}

TEST(MtxQuat, ConcatIsTheHamiltonProduct) {
  const Quaternion i = {1, 0, 0, 0};
  const Quaternion j = {0, 1, 0, 0};
  Quaternion r;
  mDoMtx_QuatConcat(&i, &j, &r);
  EXPECT_FLOAT_EQ(r.x, 0.0f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.z, 1.0f);
  EXPECT_FLOAT_EQ(r.w, 0.0f);
  const Quaternion p = {0.1f, 0.2f, 0.3f, 0.9f};
  const Quaternion q = {-0.4f, 0.5f, 0.1f, 0.7f};
  mDoMtx_QuatConcat(&p, &q, &r);
  EXPECT_NEAR(r.w, 0.9f * 0.7f - (0.1f * -0.4f + 0.2f * 0.5f + 0.3f * 0.1f), 1e-6f);
}
