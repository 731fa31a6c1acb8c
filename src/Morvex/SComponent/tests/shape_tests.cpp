#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_cir.h"
#include "Morvex/SComponent/c_m3d_g_cps.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"
#include "Morvex/SComponent/c_m3d_g_lin.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"
#include "Morvex/SComponent/c_m3d_g_tri.h"
#include "Morvex/SComponent/c_xyz.h"

namespace {

void expectNear(const Vec& v, f32 x, f32 y, f32 z, f32 eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

}  // namespace

TEST(cM3dGAab, GrowsFromTheEmptyBox) {
  cM3dGAab box;
  box.ClearForMinMax();
  expectNear(box.min, 1e9f, 1e9f, 1e9f, 1.0f);
  expectNear(box.max, -1e9f, -1e9f, -1e9f, 1.0f);
  box.SetMinMax(cXyz(1.0f, 2.0f, 3.0f));
  expectNear(box.min, 1.0f, 2.0f, 3.0f);
  expectNear(box.max, 1.0f, 2.0f, 3.0f);

  cM3dGAab other;
  const cXyz otherMin(-1.0f, 5.0f, 0.0f), otherMax(0.0f, 6.0f, 4.0f);
  other.Set(&otherMin, &otherMax);
  box.SetMinMax(other);
  expectNear(box.min, -1.0f, 2.0f, 0.0f);
  expectNear(box.max, 1.0f, 6.0f, 4.0f);
  box.PlusR(1.0f);
  expectNear(box.min, -2.0f, 1.0f, -1.0f);
  cXyz center;
  box.CalcCenter(&center);
  expectNear(center, 0.0f, 4.0f, 2.0f);
  EXPECT_TRUE(box.UnderPlaneYUnder(1.5f));
  EXPECT_FALSE(box.TopPlaneYUnder(7.0f));
  EXPECT_TRUE(box.TopPlaneYUnder(7.5f));
}

TEST(cM3dGAab, CrossYIgnoresHeightAndIncludesBounds) {
  cM3dGAab box;
  const cXyz lo(0.0f, 0.0f, 0.0f), hi(10.0f, 10.0f, 10.0f);
  box.Set(&lo, &hi);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    cXyz p;
    bool expected;
  };
  const Case cases[] = {
      {{5.0f, 1e6f, 5.0f}, true},   {{5.0f, -1e6f, 5.0f}, true}, {{0.0f, 0.0f, 10.0f}, true},
      {{10.0f, 0.0f, 0.0f}, true},  {{-0.01f, 5.0f, 5.0f}, false}, {{5.0f, 5.0f, 10.01f}, false},
      {{nan, 5.0f, 5.0f}, true},  // NaN fails none of the comparisons
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.CrossY(&c.p), c.expected) << c.p.x << ", " << c.p.y << ", " << c.p.z;
  }
}

TEST(cM3dGPla, SetUpAndHeights) {
  cM3dGPla pla;
  pla.SetupNP0(cXyz(0.0f, 2.0f, 0.0f), cXyz(0.0f, 3.0f, 0.0f));
  expectNear(pla.normal, 0.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(pla.d, -3.0f);
  pla.SetupNP(cXyz(0.0f, 2.0f, 0.0f), cXyz(0.0f, 3.0f, 0.0f));
  EXPECT_FLOAT_EQ(pla.d, -6.0f);

  // A slope: y = x / 2 + 1.
  cM3dGPla slope;
  slope.SetupNP0(cXyz(-0.5f, 1.0f, 0.0f), cXyz(0.0f, 1.0f, 0.0f));
  f32 y = 0.0f;
  ASSERT_TRUE(slope.getCrossY(cXyz(4.0f, 100.0f, 7.0f), &y));
  EXPECT_NEAR(y, 3.0f, 1e-5f);
  ASSERT_TRUE(slope.getCrossYLessD(cXyz(4.0f, 0.0f, 0.0f), &y));
  EXPECT_NEAR(y, 2.0f, 1e-5f);

  cM3dGPla wall;
  wall.SetupNP(cXyz(1.0f, 0.0f, 0.0f), cXyz(0.0f, 0.0f, 0.0f));
  y = 42.0f;
  EXPECT_FALSE(wall.getCrossY(cXyz(1.0f, 1.0f, 1.0f), &y));
  EXPECT_FALSE(wall.getCrossYLessD(cXyz(1.0f, 1.0f, 1.0f), &y));
  EXPECT_EQ(y, 42.0f);
}

TEST(cM3dGPla, CrossInfLinExtendsTheLine) {
  cM3dGPla floor;
  floor.SetupNP(cXyz(0.0f, 1.0f, 0.0f), cXyz(0.0f, 0.0f, 0.0f));
  cXyz out;
  // Both points above: the infinite line still meets the plane, outside [0, 1].
  ASSERT_TRUE(floor.crossInfLin(cXyz(0.0f, 2.0f, 0.0f), cXyz(1.0f, 1.0f, 0.0f), out));
  expectNear(out, 2.0f, 0.0f, 0.0f);
  EXPECT_FALSE(floor.crossInfLin(cXyz(0.0f, 2.0f, 0.0f), cXyz(5.0f, 2.0f, 1.0f), out));
  expectNear(out, 5.0f, 2.0f, 1.0f);
}

TEST(cM3dGTri, PlaneFromCornersNormalOrCopy) {
  cM3dGTri tri;
  const cXyz a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 1.0f), c(1.0f, 0.0f, 0.0f);
  tri.setPos(&a, &b, &c);
  expectNear(tri.normal, 0.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(tri.d, 0.0f);

  const cXyz p(1.0f, 1.0f, 1.0f), q(2.0f, 2.0f, 2.0f), r(3.0f, 3.0f, 3.0f);
  tri.setPos(&p, &q, &r);  // collinear: the all-zero plane
  expectNear(tri.normal, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(tri.d, 0.0f);
  EXPECT_EQ(cM3d_SignedLenPlaAndPos(&tri, &q), 0.0f);

  const cXyz n(0.0f, 2.0f, 0.0f);
  tri.set(&a, &b, &c, &n);
  expectNear(tri.normal, 0.0f, 2.0f, 0.0f);
  cM3dGPla pla;
  pla.SetupNP(cXyz(1.0f, 0.0f, 0.0f), cXyz(5.0f, 0.0f, 0.0f));
  tri.setBg(&a, &b, &c, &pla);
  expectNear(tri.normal, 1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(tri.d, -5.0f);
}

TEST(cM3dGShapes, SetUpRecordsAndBounds) {
  cM3dGCps cps;
  cps.Set(cM3dGCpsS{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, 7.0f});
  cM3dGCps copy;
  copy.SetCps(cps);
  expectNear(copy.end, 4.0f, 5.0f, 6.0f);
  EXPECT_EQ(copy.radius, 7.0f);
  Vec mid;
  copy.CalcPos(&mid, 2.0f);  // not clamped
  expectNear(mid, 7.0f, 8.0f, 9.0f);

  cM3dGCyl cyl;
  cyl.Set(cM3dGCylS{{1.0f, 2.0f, 3.0f}, 2.0f, 5.0f});
  cXyz lo, hi;
  cyl.calcMinMax(&lo, &hi);
  expectNear(lo, -1.0f, 2.0f, 1.0f);
  expectNear(hi, 3.0f, 7.0f, 5.0f);

  cM3dGSph sph;
  sph.Set(cM3dGSphS{{1.0f, 1.0f, 1.0f}, 0.5f});
  sph.GetMinMaxCube(lo, hi);
  expectNear(lo, 0.5f, 0.5f, 0.5f);
  expectNear(hi, 1.5f, 1.5f, 1.5f);

  cM3dGCir cir;
  cir.Set(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(cir.x, 1.0f);
  EXPECT_EQ(cir.y, 2.0f);
  EXPECT_EQ(cir.level, 3.0f);
  EXPECT_EQ(cir.radius, 4.0f);
}

TEST(cM3dGSph, CrossPointLiesOnThisSphere) {
  cM3dGSph a, b;
  a.Set(cXyz(0.0f, 0.0f, 0.0f), 2.0f);
  b.Set(cXyz(3.0f, 0.0f, 0.0f), 2.0f);
  cXyz out;
  ASSERT_TRUE(a.cross(&b, &out));
  expectNear(out, 2.0f, 0.0f, 0.0f);
  ASSERT_TRUE(b.cross(&a, &out));
  expectNear(out, 1.0f, 0.0f, 0.0f);

  cM3dGCyl cyl;
  cyl.Set(cXyz(0.0f, 0.0f, 0.0f), 1.0f, 4.0f);
  cM3dGSph s;
  s.Set(cXyz(2.0f, 2.0f, 0.0f), 1.5f);
  ASSERT_TRUE(s.cross(&cyl, &out));
  ASSERT_TRUE(cyl.cross(&s, &out));
  expectNear(out, 1.0f, 1.0f, 0.0f);  // scaled toward the sphere centre in all three components
}
