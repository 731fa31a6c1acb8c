#include <gtest/gtest.h>

#include <cmath>

#include "Morvex/SComponent/c_angle.h"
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

void expectVec(const Vec& v, f32 x, f32 y, f32 z, f32 eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

cM3dGLin lin(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) { return cM3dGLin(cXyz(x0, y0, z0), cXyz(x1, y1, z1)); }

cM3dGPla pla(f32 nx, f32 ny, f32 nz, f32 d) {
  const cXyz n(nx, ny, nz);
  return cM3dGPla(&n, d);
}

cM3dGSph sph(f32 x, f32 y, f32 z, f32 r) {
  cM3dGSph s;
  s.Set(cXyz(x, y, z), r);
  return s;
}

cM3dGCyl cyl(f32 x, f32 y, f32 z, f32 r, f32 h) {
  cM3dGCyl c;
  c.Set(cXyz(x, y, z), r, h);
  return c;
}

cM3dGCps cps(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1, f32 r) {
  cM3dGCps c;
  c.Set(cXyz(x0, y0, z0), cXyz(x1, y1, z1), r);
  return c;
}

cM3dGTri tri(const cXyz& a, const cXyz& b, const cXyz& c) {
  cM3dGTri t;
  t.setPos(&a, &b, &c);
  return t;
}

// A floor triangle at height y, wound so that its normal points up.
cM3dGTri floorTri(f32 y = 0.0f) { return tri(cXyz(0.0f, y, 0.0f), cXyz(0.0f, y, 100.0f), cXyz(100.0f, y, 0.0f)); }

cM3dGAab aab(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
  cM3dGAab b;
  const cXyz lo(x0, y0, z0), hi(x1, y1, z1);
  b.Set(&lo, &hi);
  return b;
}

}  // namespace

TEST(cM3dPoints, SegmentsAndFeet) {
  Vec out;
  const cXyz p(1.0f, 2.0f, 3.0f), v(1.0f, 0.0f, -1.0f);
  cM3d_InDivPos1(&p, &v, 2.0f, &out);
  expectVec(out, 3.0f, 2.0f, 1.0f);
  cM3d_InDivPos2(&p, &v, 0.5f, &out);
  expectVec(out, 1.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(cM3d_Len2dSq(1.0f, 1.0f, 4.0f, 5.0f), 25.0f);

  f32 qx = -7.0f, qy = -7.0f, d2 = -1.0f;
  EXPECT_TRUE(cM3d_Len2dSqPntAndSegLine(5.0f, 3.0f, 0.0f, 0.0f, 10.0f, 0.0f, &qx, &qy, &d2));
  EXPECT_FLOAT_EQ(qx, 5.0f);
  EXPECT_FLOAT_EQ(d2, 9.0f);
  // Past the end: the foot on the infinite line, but false.
  EXPECT_FALSE(cM3d_Len2dSqPntAndSegLine(15.0f, 3.0f, 0.0f, 0.0f, 10.0f, 0.0f, &qx, &qy, &d2));
  EXPECT_FLOAT_EQ(qx, 15.0f);
  // A point segment: dist 0, q untouched.
  qx = -7.0f;
  EXPECT_FALSE(cM3d_Len2dSqPntAndSegLine(15.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f, &qx, &qy, &d2));
  EXPECT_EQ(qx, -7.0f);
  EXPECT_EQ(d2, 0.0f);

  const cM3dGLin seg = lin(0, 0, 0, 0, 10, 0);
  const cXyz q(3.0f, 4.0f, 0.0f);
  EXPECT_TRUE(cM3d_Len3dSqPntAndSegLine(&seg, &q, &out, &d2));
  expectVec(out, 0.0f, 4.0f, 0.0f);
  EXPECT_FLOAT_EQ(d2, 9.0f);
  EXPECT_FLOAT_EQ(cM3d_lineVsPosSuisenCross(&seg, &q, &out), 0.4f);
  const cM3dGLin dot = lin(1, 1, 1, 1, 1, 1);
  EXPECT_EQ(cM3d_lineVsPosSuisenCross(&dot, &q, &out), 0.0f);
  expectVec(out, 3.0f, 4.0f, 0.0f);

  EXPECT_FLOAT_EQ(cM3d_VectorProduct2d(0, 0, 1, 0, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(cM3d_VectorProduct2d(0, 0, 0, 1, 1, 0), -1.0f);
  cXyz a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), n;
  cM3d_VectorProduct(&a, &b, &c, &n);
  expectVec(n, 0.0f, 0.0f, 1.0f);
  cM3d_CrawVec(cXyz(0.0f, 1.0f, 0.0f), cXyz(1.0f, -2.0f, 0.0f), &out);
  expectVec(out, 1.0f, 0.0f, 0.0f);
}

TEST(cM3dPlanes, CalcPlaAndSignedLength) {
  cXyz n;
  f32 d;
  const cXyz a(0, 5, 0), b(0, 5, 1), c(1, 5, 0);
  cM3d_CalcPla(&a, &b, &c, &n, &d);
  expectVec(n, 0.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(d, -5.0f);
  // Cross product 0.01 long: below 0.02, the zero plane.
  const cXyz s0(0, 0, 0), s1(0.1f, 0, 0), s2(0, 0, 0.1f);
  cM3d_CalcPla(&s0, &s1, &s2, &n, &d);
  expectVec(n, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(d, 0.0f);

  const cM3dGPla p = pla(0.0f, 2.0f, 0.0f, -2.0f);  // y = 1, normal not unit
  const cXyz q(0.0f, 4.0f, 0.0f);
  EXPECT_FLOAT_EQ(cM3d_SignedLenPlaAndPos(&p, &q), 3.0f);
}

TEST(cM3dPlanes, LinPlaDirectionsTable) {
  const cM3dGPla floor = pla(0, 1, 0, 0);
  struct Case {
    const char* what;
    cM3dGLin seg;
    bool f2b, b2f, expected;
    f32 y;  // of out
  };
  const Case cases[] = {
      {"down, front to back counted", lin(0, 1, 0, 0, -1, 0), true, false, true, 0.0f},
      {"down, only back to front", lin(0, 1, 0, 0, -1, 0), false, true, false, -1.0f},
      {"up, back to front", lin(0, -1, 0, 0, 3, 0), false, true, true, 0.0f},
      {"up, only front to back", lin(0, -1, 0, 0, 3, 0), true, false, false, 3.0f},
      {"start on plane, end behind", lin(0, 0, 0, 0, -1, 0), true, false, true, 0.0f},
      {"start on plane, end in front needs b2f", lin(0, 0, 0, 0, 1, 0), true, false, false, 1.0f},
      {"start on plane, end in front", lin(0, 0, 0, 0, 1, 0), false, true, true, 0.0f},
      {"both flags off", lin(0, 1, 0, 0, -1, 0), false, false, false, -1.0f},
      {"both in front", lin(0, 1, 0, 0, 2, 0), true, true, false, 2.0f},
      {"lying in the plane", lin(0, 0, 0, 5, 0, 0), true, true, false, 0.0f},
  };
  for (const Case& c : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_LinPla(&c.seg, &floor, &out, c.f2b, c.b2f), c.expected) << c.what;
    EXPECT_NEAR(out.y, c.y, 1e-5f) << c.what;
  }
  Vec out;
  const cXyz p0(0, 0, 0), p1(1, 1, 1);
  EXPECT_FALSE(cM3d_CrossInfLineVsInfPlane_proc(1.0f, 1.0f, &p0, &p1, &out));
  expectVec(out, 1, 1, 1);
  EXPECT_TRUE(cM3d_CrossInfLineVsInfPlane_proc(1.0f, -3.0f, &p0, &p1, &out));
  expectVec(out, 0.25f, 0.25f, 0.25f);
}

TEST(cM3dPlanes, TwoAndThreePlanes) {
  const cM3dGPla px = pla(1, 0, 0, -2);  // x = 2
  const cM3dGPla py = pla(0, 1, 0, -3);  // y = 3
  const cM3dGPla pz = pla(0, 0, 1, -4);  // z = 4
  cM3dGLin line;
  ASSERT_TRUE(cM3d_2PlaneCrossLine(px, py, &line));
  expectVec(line.start, 2.0f, 3.0f, 0.0f);
  EXPECT_NEAR(line.end.z - line.start.z, std::sqrt(13.0f), 1e-4f);  // |P| along the common direction
  EXPECT_FALSE(cM3d_2PlaneCrossLine(px, pla(2, 0, 0, 0), &line));
  Vec out;
  EXPECT_EQ(cM3d_3PlaneCrossPos(px, py, pz, &out), 1);
  expectVec(out, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(cM3d_3PlaneCrossPos(px, px, pz, &out), 0);
  // Plane 3 parallel to the common line: 0, out the line's second point.
  ASSERT_TRUE(cM3d_2PlaneCrossLine(px, py, &line));
  EXPECT_EQ(cM3d_3PlaneCrossPos(px, py, pla(1, 0, 0, 5), &out), 0);
  expectVec(out, line.end.x, line.end.y, line.end.z);
  const cXyz p(9.0f, 9.0f, 7.0f);
  EXPECT_EQ(cM3d_2PlaneLinePosNearPos(px, py, &p, &out), 1);
  expectVec(out, 2.0f, 3.0f, 7.0f);
  EXPECT_EQ(cM3d_2PlaneLinePosNearPos(px, px, &p, &out), 0);
}

TEST(cM3dBoxes, BoxPairsTable) {
  const cM3dGAab box = aab(0, 0, 0, 10, 10, 10);
  struct AabCase {
    cM3dGAab other;
    bool expected;
  };
  const AabCase aabs[] = {
      {aab(10, 10, 10, 20, 20, 20), true},  // touching corners overlap
      {aab(10.01f, 0, 0, 20, 10, 10), false},
      {aab(2, 2, 2, 3, 3, 3), true},
      {aab(0, -5, 0, 10, -0.1f, 10), false},
  };
  for (const AabCase& c : aabs) {
    EXPECT_EQ(cM3d_Cross_AabAab(&box, &c.other), c.expected) << c.other.min.x << " " << c.other.min.y;
  }
  struct CylCase {
    cM3dGCyl c;
    bool expected;
  };
  const CylCase cyls[] = {
      {cyl(12, 0, 5, 2, 1), true},    // reaches x = 10 exactly
      {cyl(12.1f, 0, 5, 2, 1), false},
      {cyl(5, -3, 5, 1, 3), true},    // top at y = 0
      {cyl(5, -3, 5, 1, 2.9f), false},
      {cyl(5, 10, 5, 1, 1), true},    // bottom on the top face
      {cyl(5, 10.1f, 5, 1, 1), false},
      {cyl(-2, 5, 12, 2, 1), true},   // corner: the bounding box counts
  };
  for (const CylCase& c : cyls) {
    EXPECT_EQ(cM3d_Cross_AabCyl(&box, &c.c), c.expected) << c.c.center.x << " " << c.c.center.y;
  }
  const cM3dGSph inCube = sph(11.5f, 11.5f, 11.5f, 2.0f);  // misses the box, but its cube does not
  EXPECT_TRUE(cM3d_Cross_AabSph(&box, &inCube));
  const cM3dGSph away = sph(5, 13, 5, 2.9f);
  EXPECT_FALSE(cM3d_Cross_AabSph(&box, &away));
}

TEST(cM3dBoxes, MinMaxBoxLineTable) {
  const cXyz lo(0, 0, 0), hi(10, 10, 10);
  struct Case {
    const char* what;
    cXyz p0, p1;
    bool expected;
  };
  const Case cases[] = {
      {"start inside", {5, 5, 5}, {50, 50, 50}, true},
      {"end inside", {50, 5, 5}, {5, 5, 5}, true},
      {"through two faces", {-5, 5, 5}, {15, 5, 5}, true},
      {"touching a face at its border", {-5, 10, 10}, {5, 10, 10}, true},
      {"beside the box", {-5, 11, 5}, {15, 11, 5}, false},
      {"both beyond the same face", {11, 0, 0}, {12, 10, 10}, false},
      {"past an edge", {-5, 26, 5}, {26, -5, 5}, false},
      {"grazing an edge", {-5, 25, 5}, {25, -5, 5}, true},
      {"past a corner", {12, 12, -1}, {-1, 12, 12}, false},
      {"diagonal through", {-1, -1, -1}, {11, 11, 11}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cM3d_Cross_MinMaxBoxLine(&lo, &hi, &c.p0, &c.p1), c.expected) << c.what;
  }
}

TEST(cM3dTriangles, ProjectedTestsTolerance) {
  const cM3dGTri t = floorTri();
  // 0.004 outside the bounding rectangle still passes with tolerance 20; with 0, only inside or on edges.
  const cXyz justOut(-0.004f, 0.0f, 50.0f);
  EXPECT_TRUE(cM3d_CrossY_Tri(t, &justOut));
  EXPECT_FALSE(cM3d_CrossY_Tri(t, justOut.x, justOut.z));
  EXPECT_TRUE(cM3d_CrossY_Tri(t, 0.0f, 50.0f));
  EXPECT_TRUE(cM3d_CrossY_Tri(t, 10.0f, 10.0f));
  EXPECT_FALSE(cM3d_CrossY_Tri(t, 60.0f, 60.0f));
  const cXyz farOut(-1.0f, 0.0f, 50.0f);
  EXPECT_FALSE(cM3d_CrossY_Tri(t, &farOut));
  // Just past the hypotenuse: 0.1 units out gives an edge product of about 14, inside tolerance 20.
  const cXyz pastEdge(50.07f, 0.0f, 50.07f);
  EXPECT_TRUE(cM3d_CrossY_Tri(t, &pastEdge));
  EXPECT_FALSE(cM3d_CrossY_Tri(t, pastEdge.x, pastEdge.z));

  f32 y = 0.0f;
  const cM3dGTri raised = floorTri(7.0f);
  const cXyz in(10.0f, -50.0f, 10.0f);
  ASSERT_TRUE(cM3d_CrossY_Tri(raised, &in, &y));
  EXPECT_FLOAT_EQ(y, 7.0f);
  const f32 below[2] = {0.0f, 6.0f};
  const f32 across[2] = {0.0f, 8.0f};
  EXPECT_FALSE(cM3d_CrossY_Tri(raised, &in, below, &y));
  EXPECT_TRUE(cM3d_CrossY_Tri(raised, &in, across, &y));

  // The front-only ground test takes one winding only.
  const cXyz a(0, 0, 0), b(0, 0, 100), c(100, 0, 0), p(10, 0, 10);
  EXPECT_NE(cM3d_CrossY_Tri_Front(a, b, c, &p), cM3d_CrossY_Tri_Front(a, c, b, &p));
  EXPECT_TRUE(cM3d_CrossY_Tri(a, b, c, t, &p));
  // A wall seen along y fails the normal guard.
  const cM3dGTri wall = tri(cXyz(0, 0, 0), cXyz(0, 10, 0), cXyz(0, 0, 10));
  EXPECT_FALSE(cM3d_CrossY_Tri(wall, &p));
  const cXyz onWall(0.0f, 2.0f, 2.0f);
  EXPECT_TRUE(cM3d_CrossX_Tri(wall, &onWall));
  EXPECT_TRUE(cM3d_CrossX_Tri(wall, 2.0f, 2.0f));
  EXPECT_FALSE(cM3d_CrossZ_Tri(wall, &onWall));
  const cM3dGTri front = tri(cXyz(0, 0, 0), cXyz(10, 0, 0), cXyz(0, 10, 0));
  EXPECT_TRUE(cM3d_CrossZ_Tri(front, 2.0f, 2.0f));
  EXPECT_TRUE(cM3d_CrossZ_Tri(front, &onWall));

  EXPECT_TRUE(cM3d_InclusionCheckPosIn3PosBox3d(&a, &b, &c, &p, 0.0f));
  const cXyz above(10, 5, 10);
  EXPECT_FALSE(cM3d_InclusionCheckPosIn3PosBox3d(&a, &b, &c, &above, 4.9f));
  EXPECT_TRUE(cM3d_InclusionCheckPosIn3PosBox3d(&a, &b, &c, &above, 5.0f));
}

TEST(cM3dTriangles, LinTriTable) {
  const cM3dGTri t = floorTri();
  struct Case {
    const char* what;
    cM3dGLin seg;
    bool expected;
  };
  const Case cases[] = {
      {"straight down through", lin(10, 5, 10, 10, -5, 10), true},
      {"down beside", lin(80, 5, 80, 80, -5, 80), false},
      {"slanted through", lin(0, 5, 0, 20, -5, 20), true},
      {"above only", lin(10, 5, 10, 10, 1, 10), false},
  };
  for (const Case& c : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_LinTri(&c.seg, &t, &out, true, false), c.expected) << c.what;
  }
  Vec out;
  const cM3dGLin up = lin(10, -5, 10, 10, 5, 10);
  EXPECT_FALSE(cM3d_Cross_LinTri(&up, &t, &out, true, false));
  ASSERT_TRUE(cM3d_Cross_LinTri(&up, &t, &out, false, true));
  expectVec(out, 10.0f, 0.0f, 10.0f);
  const cXyz on(10, 0, 10), off(90, 0, 90);
  EXPECT_TRUE(cM3d_Cross_LinTri_Easy(&t, &on));
  EXPECT_FALSE(cM3d_Cross_LinTri_Easy(&t, &off));
}

TEST(cM3dAngles, VectorAnglesAndUpMatrix) {
  csXyz angles;
  cM3d_CalcVecZAngle(cXyz(0.0f, 1.0f, 0.0f), &angles);
  EXPECT_EQ(angles.x, -0x4000);
  EXPECT_EQ(angles.z, 0);
  cM3d_CalcVecZAngle(cXyz(1.0f, 0.0f, 0.0f), &angles);
  EXPECT_EQ(angles.x, 0);
  EXPECT_EQ(angles.y, 0x4000);
  s16 ax = 1, az = 1;
  cM3d_CalcVecAngle(cXyz(0.0f, 1.0f, 0.0f), &ax, &az);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(az, 0);

  Mtx m;
  EXPECT_FALSE(cM3d_UpMtx(cXyz(0.0f, 0.0f, 0.0f), m));
  EXPECT_EQ(m[0][0], 1.0f);
  EXPECT_EQ(m[1][0], 0.0f);
  ASSERT_TRUE(cM3d_UpMtx(cXyz(3.0f, 0.0f, 0.0f), m));
  Vec up = {0.0f, 1.0f, 0.0f}, turned;
  C_MTXMultVec(m, &up, &turned);
  expectVec(turned, 1.0f, 0.0f, 0.0f);
  // Pointing straight down: the axis falls back to x.
  ASSERT_TRUE(cM3d_UpMtx(cXyz(0.0f, -2.0f, 0.0f), m));
  C_MTXMultVec(m, &up, &turned);
  expectVec(turned, 0.0f, -1.0f, 0.0f, 1e-3f);
}

TEST(cM2d, CircleAndLine) {
  cM2dGCir cir;
  cir.Set(0.0f, 0.0f, 5.0f);
  f32 qx, qy;
  cM2d_CrossCirLin(cir, -10.0f, 0.0f, 1.0f, 0.0f, &qx, &qy);  // the farther root
  EXPECT_FLOAT_EQ(qx, 5.0f);
  EXPECT_FLOAT_EQ(qy, 0.0f);
  cM2d_CrossCirLin(cir, -10.0f, 5.0f, 1.0f, 0.0f, &qx, &qy);  // tangent
  EXPECT_FLOAT_EQ(qx, 0.0f);
  EXPECT_FLOAT_EQ(qy, 5.0f);
  cM2d_CrossCirLin(cir, 5.0f, 0.0f, 0.0f, 0.0f, &qx, &qy);  // no direction, on the circle: t = C = 0
  EXPECT_FLOAT_EQ(qx, 5.0f);
}

TEST(cM3dSpheres, SphereTestsTable) {
  const cM3dGSph a = sph(0, 0, 0, 2);
  struct Case {
    cM3dGSph b;
    bool expected;
    f32 overlap;
  };
  const Case cases[] = {
      {sph(3, 0, 0, 2), true, 1.0f},
      {sph(4, 0, 0, 2), false, 0.0f},  // touching is no hit
      {sph(0, 0, 0, 1), true, 3.0f},
  };
  for (const Case& c : cases) {
    f32 overlap = -1.0f, distance = -1.0f;
    EXPECT_EQ(cM3d_Cross_SphSph(&a, &c.b, &overlap), c.expected);
    EXPECT_NEAR(overlap, c.overlap, 1e-5f);
    EXPECT_EQ(cM3d_Cross_SphSph(&a, &c.b, &distance, &overlap), c.expected);
    EXPECT_NEAR(distance, c.b.center.x, 1e-5f);
  }
  Vec out;
  const cM3dGSph same = sph(0, 0, 0, 2);
  ASSERT_TRUE(cM3d_Cross_SphSph(&a, &same, &out));
  expectVec(out, 0, 0, 0);
  const cXyz onSurface(2, 0, 0), outside(2.01f, 0, 0);
  EXPECT_TRUE(cM3d_Cross_SphPnt(&a, &onSurface));
  EXPECT_FALSE(cM3d_Cross_SphPnt(&a, &outside));
}

TEST(cM3dSpheres, SegmentAndSphere) {
  const cM3dGSph s = sph(0, 0, 0, 2);
  struct Case {
    const char* what;
    cM3dGLin seg;
    bool expected;
  };
  const Case cases[] = {
      {"passes through", lin(-5, 1, 0, 5, 1, 0), true},
      {"passes beside", lin(-5, 3, 0, 5, 3, 0), false},
      {"ends inside", lin(-5, 0, 0, 1, 0, 0), true},
      {"stops short", lin(-5, 0, 0, -2.5f, 0, 0), false},
      {"a point", lin(1, 0, 0, 1, 0, 0), false},
  };
  for (const Case& c : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_LinSph(&c.seg, &s, &out), c.expected) << c.what;
  }
  Vec o1, o2;
  EXPECT_EQ(cM3d_Cross_LinSph_CrossPos(s, lin(-5, 0, 0, 5, 0, 0), &o1, &o2), 2);
  expectVec(o1, 2, 0, 0);
  expectVec(o2, -2, 0, 0);
  EXPECT_EQ(cM3d_Cross_LinSph_CrossPos(s, lin(-5, 2, 0, 5, 2, 0), &o1, &o2), 1);
  expectVec(o1, 0, 2, 0);
  EXPECT_EQ(cM3d_Cross_LinSph_CrossPos(s, lin(-5, 3, 0, 5, 3, 0), &o1, &o2), 0);
  EXPECT_EQ(cM3d_Cross_LinSph_CrossPos(s, lin(1, 1, 1, 1, 1, 1), &o1, &o2), 0);
}

TEST(cM3dSpheres, SphereAndTriangle) {
  const cM3dGTri t = floorTri();
  struct Case {
    const char* what;
    cM3dGSph s;
    bool expected;
  };
  const Case cases[] = {
      {"resting at exactly r", sph(10, 2, 10, 2), true},
      {"above", sph(10, 2.1f, 10, 2), false},
      {"over an edge", sph(-1, 0.5f, 10, 2), true},
      {"beside", sph(-3, 0.5f, 10, 2), false},
      {"beyond the corner box", sph(150, 0, 150, 2), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cM3d_Cross_SphTri(&c.s, &t), c.expected) << c.what;
  }
  // The cross point: radius over the squared distance toward the a-b midpoint.
  Vec out;
  const cM3dGSph s = sph(0, 1, 40, 2);
  ASSERT_TRUE(cM3d_Cross_SphTri(&s, &t, &out));
  expectVec(out, 0.0f, 1.0f - 2.0f / 101.0f, 40.0f + 20.0f / 101.0f);
}

TEST(cM3dCylinders, PointSphereAndCylinderTable) {
  const cM3dGCyl c = cyl(0, 0, 0, 2, 4);
  const cXyz inside(1, 2, 0), onTop(1, 4, 0), onSide(2, 2, 0);
  EXPECT_TRUE(cM3d_Cross_CylPnt(&c, &inside));
  EXPECT_FALSE(cM3d_Cross_CylPnt(&c, &onTop));
  EXPECT_FALSE(cM3d_Cross_CylPnt(&c, &onSide));

  struct SphCase {
    cM3dGSph s;
    bool expected;
    f32 overlap;
  };
  const SphCase sphs[] = {
      {sph(3, 2, 0, 1), true, 0.0f},    // touching sideways counts
      {sph(3.1f, 2, 0, 1), false, 0.0f},
      {sph(0, -1, 0, 1), true, 3.0f},   // touching the bottom
      {sph(0, 5.5f, 0, 1), false, 0.0f},
  };
  for (const SphCase& sc : sphs) {
    f32 overlap = -1.0f;
    EXPECT_EQ(cM3d_Cross_CylSph(&c, &sc.s, &overlap), sc.expected) << sc.s.center.x;
    if (sc.expected) {
      EXPECT_NEAR(overlap, sc.overlap, 1e-5f);
    }
  }
  Vec out;
  f32 overlap;
  const cM3dGSph centred = sph(0, 2, 0, 1);
  ASSERT_TRUE(cM3d_Cross_CylSph(&c, &centred, &out, &overlap));
  expectVec(out, 0, 2, 0);

  struct CylCase {
    cM3dGCyl other;
    bool expected;
    f32 overlap;
  };
  const CylCase cyls[] = {
      {cyl(3, 0, 0, 1, 4), true, 0.0f},
      {cyl(3.1f, 0, 0, 1, 4), false, 0.0f},
      {cyl(1, 4, 0, 1, 4), true, 2.0f},  // standing on the top
      {cyl(1, 4.1f, 0, 1, 4), false, 0.0f},
      {cyl(1, -5, 0, 1, 4), false, 0.0f},
  };
  for (const CylCase& cc : cyls) {
    overlap = -1.0f;
    EXPECT_EQ(cM3d_Cross_CylCyl(&c, &cc.other, &overlap), cc.expected) << cc.other.center.x;
    EXPECT_NEAR(overlap, cc.overlap, 1e-5f);
  }
  const cM3dGCyl tall = cyl(2, -10, 0, 1, 40);
  ASSERT_TRUE(cM3d_Cross_CylCyl(&c, &tall, &out));
  expectVec(out, 1.0f, 4.0f, 0.0f);  // height clamped into the first cylinder
  const cM3dGCyl coaxial = cyl(0, 1, 0, 1, 1);
  ASSERT_TRUE(cM3d_Cross_CylCyl(&c, &coaxial, &out));
  expectVec(out, 0, 1, 0);
}

TEST(cM3dCylinders, SegmentTable) {
  const cM3dGCyl c = cyl(0, 0, 0, 2, 4);
  struct Case {
    const char* what;
    cM3dGLin seg;
    int expected;
    cXyz out1;
  };
  const Case cases[] = {
      {"fully inside", lin(0, 1, 0, 1, 3, 0), 2, {0, 1, 0}},
      {"vertical through both faces", lin(0, -1, 0, 0, 5, 0), 0, {}},
      {"enters through the top, ends inside", lin(0.5f, 6, 0, 0.5f, 2, 0), 0, {}},
      {"through the side twice", lin(-5, 2, 0, 5, 2, 0), 1, {-2, 2, 0}},
      {"through the side twice, reversed", lin(5, 2, 0, -5, 2, 0), 1, {2, 2, 0}},
      {"in through the side, out of the top", lin(-4, 1, 0, 0, 5, 0), 1, {-2, 3, 0}},
      {"misses", lin(-5, 2, 3, 5, 2, 3), 0, {}},
      {"ends inside through the side", lin(-5, 2, 0, 0, 2, 0), 1, {-2, 2, 0}},
  };
  for (const Case& cs : cases) {
    Vec o1{}, o2{};
    EXPECT_EQ(cM3d_Cross_CylLin(&c, &cs.seg, &o1, &o2), cs.expected) << cs.what;
    if (cs.expected != 0) {
      expectVec(o1, cs.out1.x, cs.out1.y, cs.out1.z);
    }
  }
}

TEST(cM3dCylinders, CylinderAndTriangle) {
  const cM3dGTri t = floorTri();
  Vec out;
  // Standing on the floor inside: the axis meets the triangle; the point is pushed toward the a-b edge.
  const cM3dGCyl inside = cyl(10, -1, 50, 2, 4);
  ASSERT_TRUE(cM3d_Cross_CylTri(&inside, &t, &out));
  expectVec(out, 8.0f, 0.0f, 50.0f);
  const cM3dGCyl above = cyl(10, 1, 50, 2, 4);
  EXPECT_FALSE(cM3d_Cross_CylTri(&above, &t, &out));
  const cM3dGCyl below = cyl(10, -6, 50, 2, 4);
  EXPECT_FALSE(cM3d_Cross_CylTri(&below, &t, &out));
  // Over the edge a-c: the edge crosses the cylinder's side.
  const cM3dGCyl overEdge = cyl(50, -1, 0, 2, 4);
  ASSERT_TRUE(cM3d_Cross_CylTri(&overEdge, &t, &out));
  EXPECT_NEAR(out.z, 0.0f, 1e-4f);
  // Beside the triangle.
  const cM3dGCyl beside = cyl(-10, -1, 50, 2, 4);
  EXPECT_FALSE(cM3d_Cross_CylTri(&beside, &t, &out));
  EXPECT_TRUE(t.cross(&inside, &out));
}

TEST(cM3dCapsules, ClosestPointsOfSegments) {
  f32 t1 = -9, t2 = -9;
  const cM3dGLin x = lin(0, 0, 0, 10, 0, 0);
  const cM3dGLin crossing = lin(5, -5, 1, 5, 5, 1);
  EXPECT_EQ(cM3d_Check_LinLin(&x, &crossing, &t1, &t2), 3);
  EXPECT_FLOAT_EQ(t1, 0.5f);
  EXPECT_FLOAT_EQ(t2, 0.5f);
  const cM3dGLin point = lin(1, 1, 1, 1, 1, 1);
  t1 = -9;
  EXPECT_EQ(cM3d_Check_LinLin(&x, &point, &t1, &t2), 1);
  EXPECT_EQ(t1, -9);
  const cM3dGLin along = lin(5, 0, 0, 15, 0, 0);
  EXPECT_EQ(cM3d_Check_LinLin(&x, &along, &t1, &t2), 2);
  EXPECT_FLOAT_EQ(t1, 0.5f);
  EXPECT_FLOAT_EQ(t2, 0.0f);
  Vec out;
  EXPECT_FLOAT_EQ(cM3d_2LinCenter(x, 0.5f, crossing, 0.5f, &out), 1.0f);
  expectVec(out, 5.0f, 0.0f, 0.5f);
}

TEST(cM3dCapsules, CapsulePairsTable) {
  const cM3dGCps k = cps(0, 0, 0, 10, 0, 0, 1);
  struct Case {
    const char* what;
    cM3dGCps other;
    bool expected;
    cXyz out;
  };
  const Case cases[] = {
      {"crossing at distance 1.5", cps(5, -5, 1.5f, 5, 5, 1.5f, 1), true, {5, 0, 0.75f}},
      {"crossing at distance 2", cps(5, -5, 2, 5, 5, 2, 1), false, {}},
      {"beyond the end, clamped", cps(11.5f, -5, 0, 11.5f, 5, 0, 1), true, {10.75f, 0, 0}},
      // Along one line: both parameters must fall strictly inside (0, 1).
      {"along the line, overlapping", cps(5, 0, 0, 15, 0, 0, 1), false, {}},
      {"along the line, inside", cps(2, 0.5f, 0, 8, 0.5f, 0, 1), false, {}},
      {"a point capsule", cps(5, 0, 0, 5, 0, 0, 1), false, {}},
  };
  for (const Case& c : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_CpsCps(k, c.other, &out), c.expected) << c.what;
    if (c.expected) {
      expectVec(out, c.out.x, c.out.y, c.out.z);
    }
  }
}

TEST(cM3dCapsules, CapsuleAndCylinderTable) {
  const cM3dGCyl c = cyl(0, 0, 0, 2, 4);
  struct Case {
    const char* what;
    cM3dGCps k;
    bool expected;
    cXyz out;
  };
  const Case cases[] = {
      {"end inside", cps(10, 2, 0, 1, 2, 0, 0.5f), true, {1, 2, 0}},
      {"start inside", cps(1, 2, 0, 10, 2, 0, 0.5f), true, {1, 2, 0}},
      {"just beside the top centre", cps(-5, 4.5f, 0, 5, 4.5f, 0, 1), true, {0, 4, 0}},
      {"just beside the bottom centre", cps(-5, -0.5f, 0, 5, -0.5f, 0, 1), true, {0, -0.25f, 0}},
      {"parallel to the axis, beside it", cps(2.5f, -5, 0, 2.5f, 10, 0, 1), true, {1.25f, 0, 0}},
      {"far away", cps(10, -5, 0, 10, 10, 0, 1), false, {}},
  };
  for (const Case& cs : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_CpsCyl(cs.k, c, &out), cs.expected) << cs.what;
    if (cs.expected) {
      expectVec(out, cs.out.x, cs.out.y, cs.out.z);
    }
  }
}

TEST(cM3dCapsules, CapsuleAndSphereTable) {
  const cM3dGCps k = cps(0, 0, 0, 10, 0, 0, 1);
  struct Case {
    const char* what;
    cM3dGSph s;
    bool expected;
    cXyz out;
  };
  const Case cases[] = {
      {"segment through the sphere", sph(5, 0, 0, 2), true, {3, 0, 0}},
      {"beside, within reach", sph(5, 2.5f, 0, 2), true, {5, -1.25f, 0}},
      {"touching the line once", sph(5, 2, 0, 2), true, {5, 0, 0}},
      {"out of reach", sph(5, 3.1f, 0, 2), false, {}},
      {"near the start only", sph(-2, 0, 0, 1.5f), true, {-0.5f, 0, 0}},
  };
  for (const Case& cs : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_CpsSph(k, cs.s, &out), cs.expected) << cs.what;
    if (cs.expected) {
      expectVec(out, cs.out.x, cs.out.y, cs.out.z);
    }
  }
}

TEST(cM3dCapsules, CapsuleAndTriangleTable) {
  const cM3dGTri t = floorTri();
  struct Case {
    const char* what;
    cM3dGCps k;
    bool expected;
  };
  const Case cases[] = {
      {"end resting on the floor", cps(10, 5, 10, 10, 0.5f, 10, 1), true},
      {"piercing the floor", cps(10, 5, 10, 10, -5, 10, 1), true},
      {"above", cps(10, 5, 10, 10, 2, 10, 1), false},
      {"across an edge, off the floor", cps(-5, 0.5f, 50, 5, -0.5f, 50, 0.2f), true},
      {"beside", cps(-5, 5, 50, -5, -5, 50, 1), false},
  };
  for (const Case& c : cases) {
    Vec out;
    EXPECT_EQ(cM3d_Cross_CpsTri(c.k, t, &out), c.expected) << c.what;
  }
}

TEST(cM3dTriangles, TrianglePairs) {
  const cM3dGTri t = floorTri();
  Vec out;
  const cM3dGTri piercing = tri(cXyz(10, -5, 10), cXyz(10, 5, 10), cXyz(20, 5, 10));
  ASSERT_TRUE(cM3d_Cross_TriTri(t, piercing, &out));
  EXPECT_NEAR(out.y, 0.0f, 1e-4f);
  const cM3dGTri above = tri(cXyz(10, 1, 10), cXyz(10, 5, 10), cXyz(20, 5, 10));
  out = cXyz(7, 7, 7);
  EXPECT_FALSE(cM3d_Cross_TriTri(t, above, &out));
  expectVec(out, 7, 7, 7);  // rejected by the plane sides before any edge test
  const cM3dGTri beside = tri(cXyz(200, -5, 10), cXyz(200, 5, 10), cXyz(210, 5, 10));
  EXPECT_FALSE(cM3d_Cross_TriTri(t, beside, &out));
}

TEST(cM3dTolerance, BelowTwoToTheMinus18CountsAsZero) {
  EXPECT_EQ(G_CM3D_F_ABS_MIN, std::ldexp(1.0f, -18));
  const f32 below = std::nextafter(G_CM3D_F_ABS_MIN, 0.0f);
  f32 y = 5.0f;
  EXPECT_FALSE(pla(1.0f, below, 0.0f, 0.0f).getCrossY(cXyz(1, 0, 0), &y));
  EXPECT_EQ(y, 5.0f);
  EXPECT_TRUE(pla(0.0f, G_CM3D_F_ABS_MIN, 0.0f, -G_CM3D_F_ABS_MIN).getCrossY(cXyz(0, 0, 0), &y));
  EXPECT_FLOAT_EQ(y, 1.0f);
  // A segment shorter than the tolerance is no segment.
  const cM3dGLin tiny = lin(0, 0, 0, 0, below * 0.5f, 0);
  const cM3dGSph s = sph(0, 0, 0, 1);
  Vec out;
  EXPECT_FALSE(cM3d_Cross_LinSph(&tiny, &s, &out));
  const cM3dGLin x = lin(0, 0, 0, 10, 0, 0);
  f32 t1, t2;
  EXPECT_EQ(cM3d_Check_LinLin(&x, &tiny, &t1, &t2), 1);
}
