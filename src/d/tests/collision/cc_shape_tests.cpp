// Hit-check shapes: which geometry routine answers each attack and push pair, boxes, normals, the shape
// record and the cell grid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Morvex/SComponent/c_cc_d.h"
#include "Morvex/SComponent/c_m3d.h"
#include "testing/log_capture.hpp"

namespace {

// Targets (receivers) and attacks (arguments) that all meet one another.
struct ShapeSet {
  cCcD_CylAttr cyl;
  cCcD_SphAttr sph;
  cCcD_CpsAttr cps;
  cCcD_TriAttr tri;

  const cCcD_ShapeAttr& get(int kind) const {
    switch (kind) {
      case 0:
        return cyl;
      case 1:
        return sph;
      case 2:
        return cps;
      default:
        return tri;
    }
  }
};

void make_targets(ShapeSet& s) {
  s.cyl.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  s.sph.Set(cXyz(0, 10, 0), 10.0f);
  s.cps.Set(cXyz(-15, 10, 0), cXyz(15, 10, 0), 4.0f);
  const cXyz a(-20, 10, -20), b(0, 10, 25), c(20, 10, -20);
  s.tri.setPos(&a, &b, &c);
}

void make_attacks(ShapeSet& s, f32 dx) {
  s.cyl.Set(cXyz(5 + dx, 5, 5), 4.0f, 10.0f);
  s.sph.Set(cXyz(5 + dx, 10, 5), 4.0f);
  s.cps.Set(cXyz(5 + dx, 0, 5), cXyz(5 + dx, 20, 5), 2.0f);
  const cXyz a(5 + dx, 0, -10), b(5 + dx, 20, -10), c(5 + dx, 10, 15);
  s.tri.setPos(&a, &b, &c);
}

const char* const kKindNames[4] = {"cylinder", "sphere", "capsule", "triangle"};

// The routine that answers an attack (column = argument) against a target (row = receiver).
bool expected_attack(const ShapeSet& t, int target, const ShapeSet& a, int attack, cXyz* out) {
  switch (target * 4 + attack) {
    case 0 * 4 + 0:
      return t.cyl.cross(static_cast<const cM3dGCyl*>(&a.cyl), out);
    case 0 * 4 + 1:
      return t.cyl.cross(static_cast<const cM3dGSph*>(&a.sph), out);
    case 0 * 4 + 2:
      return cM3d_Cross_CpsCyl(a.cps, t.cyl, out);
    case 0 * 4 + 3:
      return cM3d_Cross_CylTri(&t.cyl, &a.tri, out);
    case 1 * 4 + 0:
      return t.sph.cross(static_cast<const cM3dGCyl*>(&a.cyl), out);
    case 1 * 4 + 1:
      return t.sph.cross(static_cast<const cM3dGSph*>(&a.sph), out);
    case 1 * 4 + 2:
      return cM3d_Cross_CpsSph(a.cps, t.sph, out);
    case 1 * 4 + 3:
      return cM3d_Cross_SphTri(&t.sph, &a.tri, out);
    case 2 * 4 + 0:
      return cM3d_Cross_CpsCyl(t.cps, a.cyl, out);
    case 2 * 4 + 1:
      return cM3d_Cross_CpsSph(t.cps, a.sph, out);
    case 2 * 4 + 2:
      return cM3d_Cross_CpsCps(t.cps, a.cps, out);
    case 2 * 4 + 3:
      return cM3d_Cross_CpsTri(t.cps, a.tri, out);
    case 3 * 4 + 0:
      return t.tri.cross(&a.cyl, out);
    case 3 * 4 + 1:
      return cM3d_Cross_SphTri(&a.sph, &t.tri, out);
    case 3 * 4 + 2:
      return cM3d_Cross_CpsTri(a.cps, t.tri, out);
    default:
      return cM3d_Cross_TriTri(a.tri, t.tri, out);
  }
}

TEST(HitShapes, EachAttackPairIsAnsweredByItsRoutine) {
  ShapeSet targets, near, far;
  make_targets(targets);
  make_attacks(near, 0.0f);
  make_attacks(far, 1000.0f);
  for (int t = 0; t < 4; t++) {
    for (int a = 0; a < 4; a++) {
      SCOPED_TRACE(std::string(kKindNames[a]) + " attacks " + kKindNames[t]);
      cXyz got(-1, -1, -1), want(-1, -1, -1);
      // The system asks the attack shape, which turns the call around onto the target.
      const bool hit = near.get(a).CrossAtTg(targets.get(t), &got);
      ASSERT_TRUE(expected_attack(targets, t, near, a, &want)) << "the fixture's shapes meet";
      EXPECT_TRUE(hit);
      EXPECT_FLOAT_EQ(got.x, want.x);
      EXPECT_FLOAT_EQ(got.y, want.y);
      EXPECT_FLOAT_EQ(got.z, want.z);
      cXyz miss;
      EXPECT_FALSE(far.get(a).CrossAtTg(targets.get(t), &miss));
    }
  }
}

TEST(HitShapes, BoxAndPointArgumentsNeverCross) {
  ShapeSet targets;
  make_targets(targets);
  cCcD_AabAttr box;
  const cXyz lo(-100, -100, -100), hi(100, 100, 100);
  box.Set(&lo, &hi);
  cCcD_PntAttr point;
  point.mPos.set(0, 10, 0);
  for (int t = 0; t < 4; t++) {
    SCOPED_TRACE(kKindNames[t]);
    cXyz p;
    f32 overlap = -7.0f;
    EXPECT_FALSE(targets.get(t).CrossAtTg(box, &p));
    EXPECT_FALSE(targets.get(t).CrossAtTg(point, &p));
    EXPECT_FALSE(targets.get(t).CrossCo(box, &overlap));
    EXPECT_FALSE(targets.get(t).CrossCo(point, &overlap));
    EXPECT_FALSE(point.CrossAtTg(targets.get(t), &p)) << "a point asked first does not turn the call around";
    EXPECT_EQ(overlap, -7.0f);
  }
}

TEST(HitShapes, PushPairs) {
  ShapeSet a, b;
  make_targets(a);
  make_attacks(b, 0.0f);
  struct Case {
    int first, second;
    bool hit;
    std::function<f32()> overlap;  // null: nothing written
  };
  const Case cases[] = {
      {0, 0, true, [&] { f32 o; cM3d_Cross_CylCyl(&b.cyl, &a.cyl, &o); return o; }},
      {0, 1, true, [&] { f32 o; cM3d_Cross_CylSph(&a.cyl, &b.sph, &o); return o; }},
      {1, 0, true, [&] { f32 o; cM3d_Cross_CylSph(&b.cyl, &a.sph, &o); return o; }},
      {1, 1, true, [&] { f32 o; cM3d_Cross_SphSph(&b.sph, &a.sph, &o); return o; }},
      {0, 2, true, [] { return 0.0f; }},
      {2, 0, true, [] { return 0.0f; }},
      {1, 2, true, [] { return 0.0f; }},
      {2, 1, true, [] { return 0.0f; }},
      {2, 2, true, [] { return 0.0f; }},
      {3, 0, false, nullptr},
      {0, 3, false, nullptr},
      {3, 1, false, nullptr},
      {1, 3, false, nullptr},
      {3, 2, false, nullptr},
      {2, 3, false, nullptr},
      {3, 3, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kKindNames[c.first]) + " pushes " + kKindNames[c.second]);
    f32 overlap = -7.0f;
    // A push test of A against B ends in B's method with A as the argument.
    EXPECT_EQ(b.get(c.second).CrossCo(a.get(c.first), &overlap), c.hit);
    if (c.overlap) {
      EXPECT_FLOAT_EQ(overlap, c.overlap());
    } else {
      EXPECT_EQ(overlap, -7.0f);
    }
  }
  f32 overlap = 0.0f;
  a.cyl.CrossCo(static_cast<const cCcD_ShapeAttr&>(b.cyl), &overlap);
  EXPECT_NEAR(overlap, 14.0f - std::sqrt(50.0f), 1e-4f) << "sum of radii less the horizontal distance";
}

TEST(HitShapes, BoxesPerShape) {
  ShapeSet s;
  make_targets(s);
  s.cps.Set(cXyz(-15, 10, 2), cXyz(15, 12, 0), 4.0f);
  struct Case {
    cCcD_ShapeAttr* shape;
    cXyz min, max;
  } cases[] = {
      {&s.cyl, cXyz(-10, 0, -10), cXyz(10, 20, 10)},
      {&s.sph, cXyz(-10, 0, -10), cXyz(10, 20, 10)},
      {&s.cps, cXyz(-19, 6, -4), cXyz(19, 16, 6)},
      {&s.tri, cXyz(-20, 10, -20), cXyz(20, 10, 25)},
  };
  for (auto& c : cases) {
    c.shape->CalcAabBox();
    const cM3dGAab& box = c.shape->GetWorkAab();
    EXPECT_EQ(cXyz(box.min), c.min);
    EXPECT_EQ(cXyz(box.max), c.max);
  }
}

TEST(HitShapes, PushCentres) {
  ShapeSet s;
  make_targets(s);
  EXPECT_EQ(&s.cyl.GetCoCP(), &s.cyl.center);
  EXPECT_EQ(&s.sph.GetCoCP(), &s.sph.center);
  EXPECT_EQ(&s.cps.GetCoCP(), &cCcD_ShapeAttr::m_virtual_center);
  EXPECT_EQ(&s.tri.GetCoCP(), &cCcD_ShapeAttr::m_virtual_center);
}

TEST(HitShapes, Normals) {
  ShapeSet s;
  make_targets(s);
  cXyz n(9, 9, 9);
  EXPECT_FALSE(s.sph.GetNVec(cXyz(0, 10, 0), &n)) << "at the centre";
  EXPECT_EQ(n, cXyz(0, 0, 0));
  EXPECT_TRUE(s.sph.GetNVec(cXyz(0, 10, 30), &n));
  EXPECT_EQ(n, cXyz(0, 0, 1));

  cCcD_PntAttr point;
  point.mPos.set(1, 2, 3);
  EXPECT_TRUE(point.GetNVec(cXyz(1, 2, 1), &n));
  EXPECT_EQ(n, cXyz(0, 0, -1));
  EXPECT_FALSE(point.GetNVec(cXyz(1, 2, 3), &n));

  EXPECT_TRUE(s.cyl.GetNVec(cXyz(0, -5, 0), &n)) << "below: from the bottom centre";
  EXPECT_EQ(n, cXyz(0, -1, 0));
  EXPECT_TRUE(s.cyl.GetNVec(cXyz(0, 25, 0), &n)) << "above: from the top centre";
  EXPECT_EQ(n, cXyz(0, 1, 0));
  EXPECT_TRUE(s.cyl.GetNVec(cXyz(-30, 7, 0), &n)) << "beside: from the axis at the point's height";
  EXPECT_EQ(n, cXyz(-1, 0, 0));
  EXPECT_FALSE(s.cyl.GetNVec(cXyz(0, 7, 0), &n)) << "on the axis";

  EXPECT_TRUE(s.cps.GetNVec(cXyz(40, 10, 0), &n)) << "past the end: from the end point";
  EXPECT_EQ(n, cXyz(1, 0, 0));
  EXPECT_TRUE(s.cps.GetNVec(cXyz(3, 10, -8), &n));
  EXPECT_EQ(n, cXyz(0, 0, -1));
  cCcD_CpsAttr dot;
  dot.Set(cXyz(1, 1, 1), cXyz(1, 1, 1), 3.0f);
  n.set(9, 9, 9);
  EXPECT_FALSE(dot.GetNVec(cXyz(5, 5, 5), &n));
  EXPECT_EQ(n, cXyz(9, 9, 9)) << "a degenerate capsule leaves the output untouched";

  const cXyz up = s.tri.normal;
  EXPECT_TRUE(s.tri.GetNVec(cXyz(0, 10 + 5 * up.y, 0), &n));
  EXPECT_EQ(n, up);
  EXPECT_TRUE(s.tri.GetNVec(cXyz(0, 10 - 5 * up.y, 0), &n)) << "behind: the negated normal";
  EXPECT_EQ(n, cXyz(-up.x, -up.y, -up.z));
}

TEST(HitShapes, ShapeRecord) {
  ShapeSet s;
  make_targets(s);
  cCcD_ShapeAttr::Shape r;
  s.sph.getShapeAccess(&r);
  EXPECT_EQ(r.mKind, 0u);
  EXPECT_EQ(cXyz(r.mX, r.mY, r.mZ), cXyz(0, 10, 0));
  EXPECT_EQ(r.mRadius, 10.0f);
  EXPECT_EQ(r.mHeight, 0.0f);
  s.cyl.getShapeAccess(&r);
  EXPECT_EQ(r.mKind, 1u);
  EXPECT_EQ(r.mRadius, 10.0f);
  EXPECT_EQ(r.mHeight, 20.0f);
  for (const cCcD_ShapeAttr* other : {static_cast<const cCcD_ShapeAttr*>(&s.cps), static_cast<const cCcD_ShapeAttr*>(&s.tri)}) {
    other->getShapeAccess(&r);
    EXPECT_EQ(r.mKind, 2u);
    EXPECT_EQ(cXyz(r.mX, r.mY, r.mZ), cXyz(0, 0, 0));
    EXPECT_EQ(r.mRadius, 0.0f);
    EXPECT_EQ(r.mHeight, 0.0f);
  }
}

cM3dGAab box_of(const cXyz& lo, const cXyz& hi) {
  cM3dGAab box;
  box.Set(&lo, &hi);
  return box;
}

TEST(HitCells, MaskTable) {
  EXPECT_EQ(cCcD_DivideArea_maskTable[0], 1u);
  EXPECT_EQ(cCcD_DivideArea_maskTable[4], 0x1Fu);
  EXPECT_EQ(cCcD_DivideArea_maskTable[31], 0xFFFFFFFFu);
}

TEST(HitCells, AllShapesAtOnePointGiveAllOnes) {
  cCcD_DivideArea area;
  area.SetArea(box_of(cXyz(3, 4, 5), cXyz(3, 4, 5)));
  EXPECT_TRUE(area.mXDiffIsZero && area.mYDiffIsZero && area.mZDiffIsZero);
  cCcD_DivideInfo info;
  area.CalcDivideInfo(&info, box_of(cXyz(3, 4, 5), cXyz(3, 4, 5)), 0);
  EXPECT_EQ(info.mXDivInfo, 0xFFFFFFFFu);
  EXPECT_EQ(info.mYDivInfo, 0xFFFFFFFFu);
  EXPECT_EQ(info.mZDivInfo, 0xFFFFFFFFu);
}

TEST(HitCells, SlicesOfABox) {
  cCcD_DivideArea area;
  area.SetArea(box_of(cXyz(0, 0, 0), cXyz(320, 32, 3200)));
  EXPECT_FLOAT_EQ(area.mScaledXDiff, 10.0f);
  EXPECT_FLOAT_EQ(area.mInvScaledZDiff, 0.01f);
  cCcD_DivideInfo info;
  area.CalcDivideInfo(&info, box_of(cXyz(25, 0, 0), cXyz(45, 32, 3200)), 0);
  EXPECT_EQ(info.mXDivInfo, 0x1Cu) << "slices 2 to 4";
  EXPECT_EQ(info.mYDivInfo, 0xFFFFFFFFu);
  EXPECT_EQ(info.mZDivInfo, 0xFFFFFFFFu);
  area.CalcDivideInfo(&info, box_of(cXyz(25, 0, 0), cXyz(45, 1, 1)), 1);
  EXPECT_EQ(info.mXDivInfo, 0xFFFFFFFFu) << "forced into every cell";
}

TEST(HitCells, BelowTheAreaStillGetsBitZeroWithOneWarning) {
  testing_support::LogCapture log;
  cCcD_DivideArea area;
  area.SetArea(box_of(cXyz(0, 0, 0), cXyz(320, 320, 320)));
  cCcD_DivideInfo info;
  area.CalcDivideInfo(&info, box_of(cXyz(-50, -50, -50), cXyz(-40, -40, -40)), 0);
  EXPECT_EQ(info.mXDivInfo, 1u);
  EXPECT_EQ(info.mYDivInfo, 1u);
  EXPECT_EQ(info.mZDivInfo, 1u);
  area.CalcDivideInfo(&info, box_of(cXyz(400, 400, 400), cXyz(500, 500, 500)), 0);
  EXPECT_EQ(info.mXDivInfo, 0x80000000u) << "above: the last slice";
  EXPECT_EQ(log.count("CalcDivideInfo: xDiv var1 out of range: -5"), 1u);
  EXPECT_EQ(log.count("CalcDivideInfo"), 1u) << "one warning per area";
  area.SetArea(box_of(cXyz(0, 0, 0), cXyz(320, 320, 320)));
  area.CalcDivideInfo(&info, box_of(cXyz(0, -50, 0), cXyz(1, -40, 1)), 0);
  EXPECT_EQ(log.count("CalcDivideInfo: yDiv var1 out of range: -5"), 1u) << "a new area warns again";
}

TEST(HitCells, HugeAndNonFiniteBoxesAreClamped) {
  testing_support::LogCapture log;
  cCcD_DivideArea area;
  area.SetArea(box_of(cXyz(0, 0, 0), cXyz(32, 32, 32)));
  const f32 inf = std::numeric_limits<f32>::infinity();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  cCcD_DivideInfo info;
  area.CalcDivideInfo(&info, box_of(cXyz(-inf, -3e38f, nan), cXyz(inf, 3e38f, nan)), 0);
  EXPECT_EQ(info.mXDivInfo, 0xFFFFFFFFu);
  EXPECT_EQ(info.mYDivInfo, 0xFFFFFFFFu);
  EXPECT_EQ(info.mZDivInfo, 0xFFFFFFFFu) << "a NaN box is put in every cell";
  EXPECT_EQ(log.count("CalcDivideInfo"), 1u);
  area.CalcDivideInfoOverArea(&info, box_of(cXyz(-inf, 0, 0), cXyz(-3e38f, 1, 1)));
  EXPECT_EQ(info.mXDivInfo, 0u);
}

TEST(HitCells, OverAreaOutsideGivesZero) {
  testing_support::LogCapture log;
  cCcD_DivideArea area;
  area.SetArea(box_of(cXyz(0, 0, 0), cXyz(320, 320, 320)));
  cCcD_DivideInfo info;
  area.CalcDivideInfoOverArea(&info, box_of(cXyz(-50, 5, 5), cXyz(-40, 15, 15)));
  EXPECT_EQ(info.mXDivInfo, 0u);
  EXPECT_EQ(info.mYDivInfo, 0x3u) << "slices 0 and 1";
  area.CalcDivideInfoOverArea(&info, box_of(cXyz(5, 400, 5), cXyz(15, 500, 15)));
  EXPECT_EQ(info.mYDivInfo, 0u);
  area.CalcDivideInfoOverArea(&info, box_of(cXyz(-50, 5, 5), cXyz(25, 15, 15)));
  EXPECT_EQ(info.mXDivInfo, 0x7u) << "reaching in from below";
  EXPECT_EQ(log.count("CalcDivideInfo"), 0u);
}

TEST(HitCells, ChkNeedsAllThreeAxes) {
  cCcD_DivideInfo a, b;
  a.Set(0x1, 0x2, 0x4);
  b.Set(0x1, 0x2, 0x4);
  EXPECT_TRUE(a.Chk(b));
  for (int axis = 0; axis < 3; axis++) {
    b.Set(axis == 0 ? 0x8 : 0x1, axis == 1 ? 0x8 : 0x2, axis == 2 ? 0x8 : 0x4);
    EXPECT_FALSE(a.Chk(b)) << "axis " << axis;
  }
}

}  // namespace
