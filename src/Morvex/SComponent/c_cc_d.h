#pragma once
// Hit-check shapes: the cylinder, sphere, capsule and triangle that hit-check objects carry, their boxes,
// the attack and push cross tests between them, and the 32 x 32 x 32 cell grid that keeps far pairs apart.
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_cps.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"
#include "Morvex/SComponent/c_m3d_g_tri.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class cCcD_AabAttr;
class cCcD_CpsAttr;
class cCcD_CylAttr;
class cCcD_PntAttr;
class cCcD_SphAttr;
class cCcD_TriAttr;

class cCcD_ShapeAttr {
 public:
  // What outside readers see of a shape: kind 0 sphere (centre, radius, 0), 1 cylinder (bottom centre,
  // radius, height), 2 anything else (all zero).
  struct Shape {
    u32 mKind;
    f32 mX;
    f32 mY;
    f32 mZ;
    f32 mRadius;
    f32 mHeight;
  };
  enum ShapeKind_e : u32 { SHAPE_SPH_e = 0, SHAPE_CYL_e = 1, SHAPE_OTHER_e = 2 };

  cCcD_ShapeAttr() = default;
  virtual ~cCcD_ShapeAttr() {}

  // Attack tests: true when the argument (the attack) meets this shape (the target); the cross point is
  // written. The last form turns the call around onto the argument's own type.
  virtual bool CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_AabAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_PntAttr& other, cXyz* cross) const { return false; }
  virtual bool CrossAtTg(const cCcD_ShapeAttr& other, cXyz* cross) const { return false; }
  // Push tests: true when the pair overlaps; overlap is how far it must separate.
  virtual bool CrossCo(const cCcD_SphAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_CylAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_AabAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_TriAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_CpsAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_PntAttr& other, f32* overlap) const { return false; }
  virtual bool CrossCo(const cCcD_ShapeAttr& other, f32* overlap) const { return false; }
  // The push centre: a reference into the shape for cylinders and spheres, so a push moves the shape.
  virtual cXyz& GetCoCP() { return m_virtual_center; }
  virtual const cXyz& GetCoCP() const { return m_virtual_center; }
  virtual void CalcAabBox() {}
  // The unit surface normal toward the point; false and a zero vector when the point lies on the reference.
  virtual bool GetNVec(const cXyz& point, cXyz* normal) const { return false; }
  virtual void getShapeAccess(Shape* shape) const;

  const cM3dGAab& GetWorkAab() const { return mAab; }
  cM3dGAab& GetWorkAab() { return mAab; }

  cM3dGAab mAab;

  static cXyz m_virtual_center;
};

// A box and a point exist only as argument types.
class cCcD_AabAttr : public cCcD_ShapeAttr, public cM3dGAab {
 public:
  ~cCcD_AabAttr() override {}
};

class cCcD_PntAttr : public cCcD_ShapeAttr {
 public:
  ~cCcD_PntAttr() override {}
  bool GetNVec(const cXyz& point, cXyz* normal) const override;

  cXyz mPos = cXyz(0.0f, 0.0f, 0.0f);
};

class cCcD_CylAttr : public cCcD_ShapeAttr, public cM3dGCyl {
 public:
  ~cCcD_CylAttr() override {}

  using cCcD_ShapeAttr::CrossAtTg;
  using cCcD_ShapeAttr::CrossCo;
  bool CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_ShapeAttr& other, cXyz* cross) const override { return other.CrossAtTg(*this, cross); }
  bool CrossCo(const cCcD_SphAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CylAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CpsAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_ShapeAttr& other, f32* overlap) const override { return other.CrossCo(*this, overlap); }
  cXyz& GetCoCP() override { return center; }
  const cXyz& GetCoCP() const override { return center; }
  void CalcAabBox() override;
  bool GetNVec(const cXyz& point, cXyz* normal) const override;
  void getShapeAccess(Shape* shape) const override;
};

class cCcD_SphAttr : public cCcD_ShapeAttr, public cM3dGSph {
 public:
  ~cCcD_SphAttr() override {}

  using cCcD_ShapeAttr::CrossAtTg;
  using cCcD_ShapeAttr::CrossCo;
  bool CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_ShapeAttr& other, cXyz* cross) const override { return other.CrossAtTg(*this, cross); }
  bool CrossCo(const cCcD_SphAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CylAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CpsAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_ShapeAttr& other, f32* overlap) const override { return other.CrossCo(*this, overlap); }
  cXyz& GetCoCP() override { return center; }
  const cXyz& GetCoCP() const override { return center; }
  void CalcAabBox() override;
  bool GetNVec(const cXyz& point, cXyz* normal) const override;
  void getShapeAccess(Shape* shape) const override;
};

class cCcD_CpsAttr : public cCcD_ShapeAttr, public cM3dGCps {
 public:
  ~cCcD_CpsAttr() override {}

  using cCcD_ShapeAttr::CrossAtTg;
  using cCcD_ShapeAttr::CrossCo;
  bool CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_ShapeAttr& other, cXyz* cross) const override { return other.CrossAtTg(*this, cross); }
  // A capsule touches cylinders, spheres and capsules with overlap 0: it is never pushed.
  bool CrossCo(const cCcD_SphAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CylAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_CpsAttr& other, f32* overlap) const override;
  bool CrossCo(const cCcD_ShapeAttr& other, f32* overlap) const override { return other.CrossCo(*this, overlap); }
  void CalcAabBox() override;
  bool GetNVec(const cXyz& point, cXyz* normal) const override;
};

// Triangles take part in attack tests only.
class cCcD_TriAttr : public cCcD_ShapeAttr, public cM3dGTri {
 public:
  ~cCcD_TriAttr() override {}

  using cCcD_ShapeAttr::CrossAtTg;
  bool CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const override;
  bool CrossAtTg(const cCcD_ShapeAttr& other, cXyz* cross) const override { return other.CrossAtTg(*this, cross); }
  void CalcAabBox() override;
  bool GetNVec(const cXyz& point, cXyz* normal) const override;
};

// The cells one shape occupies: bit i of an axis mask = the shape reaches slice i of that axis.
class cCcD_DivideInfo {
 public:
  cCcD_DivideInfo() = default;
  virtual ~cCcD_DivideInfo() {}

  void Set(u32 x, u32 y, u32 z) {
    mXDivInfo = x;
    mYDivInfo = y;
    mZDivInfo = z;
  }
  // The cells meet on all three axes (x, z, then y).
  bool Chk(const cCcD_DivideInfo& other) const;

  u32 mXDivInfo = 0;
  u32 mYDivInfo = 0;
  u32 mZDivInfo = 0;
};

// The grid over the box of all shapes of one step.
class cCcD_DivideArea : public cM3dGAab {
 public:
  cCcD_DivideArea() = default;
  ~cCcD_DivideArea() override {}

  void SetArea(const cM3dGAab& box);
  // With forceAll every mask is all ones. Indices outside the grid are clamped, with one warning per area.
  void CalcDivideInfo(cCcD_DivideInfo* info, const cM3dGAab& box, u32 forceAll);
  // For probes that may lie outside the area: an axis they miss gives mask 0.
  void CalcDivideInfoOverArea(cCcD_DivideInfo* info, const cM3dGAab& box) const;

  bool mXDiffIsZero = true;
  f32 mScaledXDiff = 0.0f;
  f32 mInvScaledXDiff = 0.0f;
  bool mYDiffIsZero = true;
  f32 mScaledYDiff = 0.0f;
  f32 mInvScaledYDiff = 0.0f;
  bool mZDiffIsZero = true;
  f32 mScaledZDiff = 0.0f;
  f32 mInvScaledZDiff = 0.0f;
  // Set once a cell warning was logged for this area.
  bool mWarned = false;
};

// Entry i = 2^(i+1) - 1.
extern const u32 cCcD_DivideArea_maskTable[32];
