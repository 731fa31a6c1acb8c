#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "narwick/mtx.h"

namespace {

u32 bits(f32 v) {
  u32 b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

// Exact float equality (a zero's sign aside).
void expect_mtx_eq(const Mtx expected, const Mtx actual) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(expected[r][c], actual[r][c]) << "row " << r << " col " << c;
    }
  }
}

void set_rows(Mtx m, std::initializer_list<f32> values) {
  f32* out = &m[0][0];
  for (f32 v : values) {
    *out++ = v;
  }
}

const f32 kBelowOne = std::nextafter(1.0f, 0.0f);

}  // namespace

TEST(Rsqrte, GivesTheProcessorsEstimates) {
  struct Case {
    f64 in;
    f64 out;
  };
  const Case cases[] = {
      {1.0, 0.99981689453125},        // entry 16
      {2.0, 0.7069854736328125},      // entry 0
      {4.0, 0.499908447265625},       // entry 16, one exponent lower
      {1.5, 0.816436767578125},       // entry 24
      {3.0, 0.577301025390625},       // entry 8
      {1.0 + 1.0 / 32768.0, 0.9998023211956024},  // one step down entry 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rsqrte(c.in), c.out) << c.in;
  }
}

TEST(Rsqrte, SpecialInputs) {
  EXPECT_EQ(rsqrte(std::numeric_limits<f64>::infinity()), 0.0);
  EXPECT_TRUE(std::isnan(rsqrte(-std::numeric_limits<f64>::infinity())));
  EXPECT_TRUE(std::isnan(rsqrte(-1.0)));
  EXPECT_TRUE(std::isnan(rsqrte(std::numeric_limits<f64>::quiet_NaN())));
  EXPECT_EQ(rsqrte(0.0), std::numeric_limits<f64>::infinity());
  EXPECT_EQ(rsqrte(-0.0), -std::numeric_limits<f64>::infinity());
}

TEST(PSVec, LengthsAndNormalisationMatchTheConsole) {
  const Vec unitX = {1.0f, 0.0f, 0.0f};
  EXPECT_EQ(bits(PSVECMag(&unitX)), bits(kBelowOne));
  Vec n;
  PSVECNormalize(&unitX, &n);
  EXPECT_EQ(bits(n.x), bits(kBelowOne));
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(n.z, 0.0f);

  const Vec v345 = {3.0f, 4.0f, 0.0f};
  EXPECT_EQ(PSVECMag(&v345), 5.0f);
  const Vec origin = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(PSVECDistance(&v345, &origin), 5.0f);
  EXPECT_EQ(PSVECSquareDistance(&v345, &origin), 25.0f);
  EXPECT_EQ(PSVECMag(&origin), 0.0f);
  EXPECT_EQ(PSVECDistance(&origin, &origin), 0.0f);
}

TEST(PSVec, NormalizingZeroGivesNaNWithoutTrapping) {
  Vec v = {0.0f, 0.0f, 0.0f};
  PSVECNormalize(&v, &v);
  EXPECT_TRUE(std::isnan(v.x));
  EXPECT_TRUE(std::isnan(v.y));
  EXPECT_TRUE(std::isnan(v.z));
}

TEST(PSVec, SquareMagFusesTheZTerm) {
  // x*x rounds away the low part that the fused z*z + x*x keeps.
  const f32 x = 1.0f + std::ldexp(1.0f, -12);
  const Vec v = {x, 0.0f, 1e-4f};
  const f32 fused = std::fmaf(1e-4f, 1e-4f, x * x);
  EXPECT_EQ(bits(PSVECSquareMag(&v)), bits(fused));
}

TEST(CVec, BasicOperations) {
  const Vec a = {1.0f, 2.0f, 3.0f};
  const Vec b = {4.0f, -5.0f, 6.0f};
  Vec r;
  C_VECAdd(&a, &b, &r);
  EXPECT_EQ(r.x, 5.0f);
  EXPECT_EQ(r.y, -3.0f);
  EXPECT_EQ(r.z, 9.0f);
  C_VECSubtract(&a, &b, &r);
  EXPECT_EQ(r.x, -3.0f);
  EXPECT_EQ(r.y, 7.0f);
  EXPECT_EQ(r.z, -3.0f);
  C_VECScale(&a, &r, 2.0f);
  EXPECT_EQ(r.z, 6.0f);
  EXPECT_EQ(C_VECDotProduct(&a, &b), 12.0f);
  EXPECT_EQ(C_VECSquareMag(&a), 14.0f);
  Vec axb = a;
  C_VECCrossProduct(&axb, &b, &axb);  // output aliases an input
  EXPECT_EQ(axb.x, 27.0f);
  EXPECT_EQ(axb.y, 6.0f);
  EXPECT_EQ(axb.z, -13.0f);
  const Vec v34 = {0.0f, 3.0f, 4.0f};
  EXPECT_EQ(C_VECMag(&v34), 5.0f);
  const Vec zero = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(C_VECDistance(&v34, &zero), 5.0f);
  EXPECT_EQ(C_VECSquareDistance(&v34, &zero), 25.0f);
  Vec unit;
  C_VECNormalize(&v34, &unit);
  EXPECT_EQ(unit.y, 3.0f * (1.0f / 5.0f));
  EXPECT_EQ(unit.z, 4.0f * (1.0f / 5.0f));
}

TEST(CVec, HalfAngleAndReflect) {
  const Vec a = {0.0f, 0.0f, -1.0f};
  const Vec b = {0.0f, 0.0f, 1.0f};
  Vec half;
  C_VECHalfAngle(&a, &b, &half);  // opposite vectors: the sum stays zero
  EXPECT_EQ(half.x, 0.0f);
  EXPECT_EQ(half.y, 0.0f);
  EXPECT_EQ(half.z, 0.0f);

  const Vec down = {0.0f, -2.0f, 0.0f};
  const Vec up = {0.0f, 3.0f, 0.0f};
  Vec reflected;
  C_VECReflect(&down, &up, &reflected);
  EXPECT_EQ(reflected.x, 0.0f);
  EXPECT_NEAR(reflected.y, 1.0f, 1e-6f);
  EXPECT_EQ(reflected.z, 0.0f);
}

TEST(CMtx, TableOfExactCases) {
  Mtx a;
  set_rows(a, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Mtx b;
  set_rows(b, {2, 0, 1, -1, 0, 3, 0, 2, 1, 1, -2, 5});
  Mtx expected;
  set_rows(expected, {5, 9, -5, 22, 17, 25, -9, 50, 29, 41, -13, 78});
  Mtx ab;
  C_MTXConcat(a, b, ab);
  expect_mtx_eq(expected, ab);

  Mtx t;
  C_MTXTrans(t, 1.0f, -2.0f, 3.0f);
  Mtx s;
  C_MTXScale(s, 2.0f, 4.0f, 8.0f);
  Mtx ts;
  C_MTXConcat(t, s, ts);
  Mtx tsExpected;
  set_rows(tsExpected, {2, 0, 0, 1, 0, 4, 0, -2, 0, 0, 8, 3});
  expect_mtx_eq(tsExpected, ts);

  Mtx inv;
  ASSERT_EQ(C_MTXInverse(ts, inv), 1u);
  Mtx invExpected;
  set_rows(invExpected, {0.5f, 0, 0, -0.5f, 0, 0.25f, 0, 0.5f, 0, 0, 0.125f, -0.375f});
  expect_mtx_eq(invExpected, inv);

  Mtx invX;
  ASSERT_EQ(C_MTXInvXpose(ts, invX), 1u);
  Mtx invXExpected;
  set_rows(invXExpected, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0});
  expect_mtx_eq(invXExpected, invX);

  Mtx xp;
  C_MTXTranspose(a, xp);
  Mtx xpExpected;
  set_rows(xpExpected, {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0});
  expect_mtx_eq(xpExpected, xp);
  C_MTXTranspose(a, a);  // alias-safe
  expect_mtx_eq(xpExpected, a);

  Mtx applied;
  C_MTXTransApply(b, applied, 1.0f, 1.0f, 1.0f);
  Mtx appliedExpected;
  set_rows(appliedExpected, {2, 0, 1, 0, 0, 3, 0, 3, 1, 1, -2, 6});
  expect_mtx_eq(appliedExpected, applied);
  C_MTXScaleApply(b, applied, 2.0f, -1.0f, 0.5f);
  Mtx scaledExpected;
  set_rows(scaledExpected, {4, 0, 2, -2, 0, -3, 0, -2, 0.5f, 0.5f, -1, 2.5f});
  expect_mtx_eq(scaledExpected, applied);

  Quaternion identity = {0, 0, 0, 1};
  Mtx q;
  C_MTXQuat(q, &identity);
  Mtx id;
  C_MTXIdentity(id);
  expect_mtx_eq(id, q);
  Quaternion halfTurnX = {2, 0, 0, 0};  // not unit: scaled by 2/|q|^2
  C_MTXQuat(q, &halfTurnX);
  Mtx halfTurnExpected;
  set_rows(halfTurnExpected, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0});
  expect_mtx_eq(halfTurnExpected, q);

  const Vec p = {0, 0, 3};
  const Vec n = {0, 0, 1};
  Mtx refl;
  C_MTXReflect(refl, &p, &n);
  Mtx reflExpected;
  set_rows(reflExpected, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 6});
  expect_mtx_eq(reflExpected, refl);
}

TEST(CMtx, ConcatIsAliasSafe) {
  Mtx a;
  set_rows(a, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Mtx b;
  set_rows(b, {2, 0, 1, -1, 0, 3, 0, 2, 1, 1, -2, 5});
  Mtx third;
  C_MTXConcat(a, b, third);
  Mtx a2;
  C_MTXCopy(a, a2);
  C_MTXConcat(a2, b, a2);
  expect_mtx_eq(third, a2);
  Mtx b2;
  C_MTXCopy(b, b2);
  C_MTXConcat(a, b2, b2);
  expect_mtx_eq(third, b2);

  Mtx srcs[2];
  Mtx dsts[2];
  C_MTXCopy(a, srcs[0]);
  C_MTXCopy(b, srcs[1]);
  C_MTXConcatArray(b, srcs, dsts, 2);
  Mtx one;
  C_MTXConcat(b, a, one);
  expect_mtx_eq(one, dsts[0]);
  C_MTXConcatArray(b, srcs, dsts, 0);  // count 0 writes nothing
  expect_mtx_eq(one, dsts[0]);
}

TEST(CMtx, SingularInverseLeavesOutputAlone) {
  Mtx m;
  set_rows(m, {1, 0, 5, 1, 2, 0, 6, 2, 3, 0, 7, 3});  // column 1 is zero
  Mtx out;
  set_rows(out, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  Mtx before;
  C_MTXCopy(out, before);
  EXPECT_EQ(C_MTXInverse(m, out), 0u);
  expect_mtx_eq(before, out);
  EXPECT_EQ(C_MTXInvXpose(m, out), 0u);
  expect_mtx_eq(before, out);
}

TEST(CMtx, RotTrigAxes) {
  Mtx m;
  set_rows(m, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  Mtx before;
  C_MTXCopy(m, before);
  C_MTXRotTrig(m, 'q', 1.0f, 0.0f);
  expect_mtx_eq(before, m);

  Mtx lower;
  Mtx upper;
  C_MTXRotTrig(lower, 'y', 0.6f, 0.8f);
  C_MTXRotTrig(upper, 'Y', 0.6f, 0.8f);
  expect_mtx_eq(upper, lower);
  Mtx yExpected;
  set_rows(yExpected, {0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0});
  expect_mtx_eq(yExpected, lower);

  C_MTXRotTrig(m, 'x', 0.6f, 0.8f);
  Mtx xExpected;
  set_rows(xExpected, {1, 0, 0, 0, 0, 0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0});
  expect_mtx_eq(xExpected, m);
  C_MTXRotTrig(m, 'Z', 0.6f, 0.8f);
  Mtx zExpected;
  set_rows(zExpected, {0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1, 0});
  expect_mtx_eq(zExpected, m);

  Mtx rad;
  C_MTXRotRad(rad, 'z', 0.5f);
  Mtx trig;
  C_MTXRotTrig(trig, 'z', std::sin(0.5f), std::cos(0.5f));
  expect_mtx_eq(trig, rad);

  const Vec axis = {0, 0, 2};
  Mtx aroundZ;
  C_MTXRotAxisRad(aroundZ, &axis, 0.5f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(aroundZ[r][c], trig[r][c], 1e-7f);
    }
  }
}

TEST(CMtx, VectorProducts) {
  Mtx m;
  set_rows(m, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Vec pts[3] = {{1, 0, 0}, {0, 1, -1}, {2, 2, 2}};
  Vec viaOne[3];
  for (int i = 0; i < 3; ++i) {
    C_MTXMultVec(m, &pts[i], &viaOne[i]);
  }
  EXPECT_EQ(viaOne[0].x, 5.0f);
  EXPECT_EQ(viaOne[0].y, 13.0f);
  EXPECT_EQ(viaOne[0].z, 21.0f);
  EXPECT_EQ(viaOne[2].x, 16.0f);

  ROMtx ro;
  C_MTXReorder(m, ro);
  EXPECT_EQ(ro[3][1], 8.0f);
  Vec viaRo[3];
  C_MTXROMultVecArray(ro, pts, viaRo, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bits(viaRo[i].x), bits(viaOne[i].x));
    EXPECT_EQ(bits(viaRo[i].y), bits(viaOne[i].y));
    EXPECT_EQ(bits(viaRo[i].z), bits(viaOne[i].z));
  }

  Vec inPlace[3] = {pts[0], pts[1], pts[2]};
  C_MTXMultVecArray(m, inPlace, inPlace, 3);
  EXPECT_EQ(inPlace[1].y, viaOne[1].y);
  EXPECT_EQ(inPlace[2].z, viaOne[2].z);

  Vec sr;
  C_MTXMultVecSR(m, &pts[0], &sr);
  EXPECT_EQ(sr.x, 1.0f);
  EXPECT_EQ(sr.y, 5.0f);
  Vec srArr[3];
  C_MTXMultVecArraySR(m, pts, srArr, 3);
  EXPECT_EQ(srArr[2].z, 2.0f * 9 + 2.0f * 10 + 2.0f * 11);
}

TEST(CMtx, LookAtBuildsAViewMatrix) {
  const Vec eye = {0, 0, 5};
  const Vec up = {0, 1, 0};
  const Vec target = {0, 0, 0};
  Mtx m;
  C_MTXLookAt(m, &eye, &up, &target);
  Vec look = {0, 0, 5};
  PSVECNormalize(&look, &look);
  EXPECT_EQ(bits(m[2][2]), bits(look.z));
  EXPECT_EQ(m[0][1], 0.0f);
  EXPECT_NEAR(m[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(m[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(m[2][3], -5.0f, 1e-5f);
}

TEST(CMtx, Projections) {
  Mtx44 p;
  C_MTXPerspective(p, 60.0f, 1.0f, 1.0f, 100.0f);
  volatile f32 fov = 60.0f;  // keep the tangent a run-time call, as in the library
  const f32 g = std::tan(fov * 0.5f * 0.017453292f);
  EXPECT_EQ(p[1][1], 1.0f / g);
  EXPECT_NEAR(p[1][1], 1.0f / std::tan(3.14159265358979 / 6.0), 1e-6);
  EXPECT_EQ(p[3][2], -1.0f);
  EXPECT_EQ(p[3][3], 0.0f);
  EXPECT_EQ(p[2][2], -1.0f / 99.0f);
  EXPECT_EQ(p[2][3], -100.0f / 99.0f);

  Mtx44 o;
  C_MTXOrtho(o, 1.0f, -1.0f, -2.0f, 2.0f, 0.0f, 4.0f);
  EXPECT_EQ(o[0][0], 0.5f);
  EXPECT_EQ(o[1][1], 1.0f);
  EXPECT_EQ(o[2][2], -0.25f);
  EXPECT_EQ(o[2][3], -1.0f);
  EXPECT_EQ(o[3][3], 1.0f);

  Mtx44 f;
  C_MTXFrustum(f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 3.0f);
  EXPECT_EQ(f[0][0], 1.0f);
  EXPECT_EQ(f[2][2], -0.5f);
  EXPECT_EQ(f[2][3], -1.5f);
  EXPECT_EQ(f[3][2], -1.0f);

  Mtx lf;
  C_MTXLightFrustum(lf, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(lf[0][0], 0.5f);
  EXPECT_EQ(lf[0][2], -0.5f);
  EXPECT_EQ(lf[2][2], -1.0f);
  Mtx lo;
  C_MTXLightOrtho(lo, 1.0f, -1.0f, -1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(lo[0][0], 0.5f);
  EXPECT_EQ(lo[0][3], 0.5f);
  EXPECT_EQ(lo[2][3], 1.0f);
  Mtx lp;
  C_MTXLightPerspective(lp, 60.0f, 2.0f, 0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(lp[0][0], 1.0f / g / 2.0f * 0.5f);
  EXPECT_EQ(lp[1][2], -0.5f);
}
