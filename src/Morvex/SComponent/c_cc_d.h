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

class fopAc_ac_c;
class cCcD_GObjInf;
class cCcD_Obj;
class cCcD_Stts;
struct _GXColor;

// Source records: constant data that actors copy into their objects.
struct cCcD_SrcObjAt {
  u32 mType;
  u8 mAtp;
  u32 mSPrm;
};

struct cCcD_SrcObjTg {
  u32 mType;
  u32 mSPrm;
};

struct cCcD_SrcObjCo {
  u32 mSPrm;
};

struct cCcD_SrcObjHitInf {
  cCcD_SrcObjAt mObjAt;
  cCcD_SrcObjTg mObjTg;
  cCcD_SrcObjCo mObjCo;
};

struct cCcD_SrcObj {
  u32 mFlags;
  cCcD_SrcObjHitInf mSrcObjHitInf;
};

// Bits of the object flags.
enum cCcD_ObjFlag_e : u32 {
  CCD_OBJ_REVERSE_HIT_e = 0x2,  // hits where the shapes do not cross; placed in every cell
};

// Set-parameter bits of the three roles (bit 0 of each: the role is active).
enum cCcD_SPrm_e : u32 {
  CCD_SPRM_SET_e = 0x1,
  CCD_AT_SPRM_GRP_e = 0x1E,
  CCD_AT_SPRM_NO_TG_HIT_INF_SET_e = 0x20,  // the target does not record this attack
  CCD_TG_SPRM_GRP_e = 0x1E,
  CCD_TG_SPRM_NO_AT_HIT_INF_SET_e = 0x20,  // the attacker does not record this target
  CCD_TG_SPRM_NO_TYPE_80_e = 0x40,         // not hit by attacks of type bit 0x80
  CCD_CO_SPRM_IGRP_e = 0x0E,
  CCD_CO_SPRM_VSGRP_e = 0x70,
  CCD_CO_SPRM_3D_e = 0x80,
  CCD_CO_SPRM_NO_CRR_e = 0x100,
  CCD_CO_SPRM_NO_CO_HIT_INF_SET_e = 0x200,
  CCD_CO_SPRM_SAME_ACTOR_HIT_e = 0x400,
};

// What the three roles share: set parameters, result parameters (bit 0 = hit this step) and the partner.
class cCcD_ObjCommonBase {
 public:
  cCcD_ObjCommonBase() = default;
  virtual ~cCcD_ObjCommonBase() {}

  void ct() {
    mSPrm = 0;
    mRPrm = 0;
    mHitObj = nullptr;
  }
  void SetSPrm(u32 prm) { mSPrm = prm; }
  u32 MskSPrm(u32 mask) const { return mSPrm & mask; }
  bool ChkSPrm(u32 mask) const { return MskSPrm(mask) != 0; }
  void OnSPrmBit(u32 mask) { mSPrm |= mask; }
  void OffSPrmBit(u32 mask) { mSPrm &= ~mask; }
  u32 MskRPrm(u32 mask) const { return mRPrm & mask; }
  bool ChkRPrm(u32 mask) const { return MskRPrm(mask) != 0; }
  // The whole result word becomes 1.
  void SetHit(cCcD_Obj* partner) {
    mRPrm = 1;
    mHitObj = partner;
  }
  void ClrHit() {
    mRPrm &= ~1u;
    mHitObj = nullptr;
  }
  bool ChkSet() const { return ChkSPrm(CCD_SPRM_SET_e); }
  cCcD_Obj* GetHitObj() const { return mHitObj; }

  u32 mSPrm = 0;
  u32 mRPrm = 0;
  cCcD_Obj* mHitObj = nullptr;
};

class cCcD_ObjAt : public cCcD_ObjCommonBase {
 public:
  ~cCcD_ObjAt() override {}

  void Set(const cCcD_SrcObjAt& src) {
    mType = src.mType;
    mAtp = src.mAtp;
    mSPrm = src.mSPrm;
  }
  void SetType(u32 type) { mType = type; }
  u32 GetType() const { return mType; }
  void SetAtp(int atp) { mAtp = u8(atp); }
  u8 GetAtp() const { return mAtp; }
  u32 GetGrp() const { return MskSPrm(CCD_AT_SPRM_GRP_e); }

  u32 mType = 0;
  u8 mAtp = 0;
};

class cCcD_ObjTg : public cCcD_ObjCommonBase {
 public:
  ~cCcD_ObjTg() override {}

  void Set(const cCcD_SrcObjTg& src) {
    mType = src.mType;
    mSPrm = src.mSPrm;
  }
  void SetType(u32 type) { mType = type; }
  u32 GetType() const { return mType; }
  // Replaces exactly the group bits.
  void SetGrp(u32 grp) { mSPrm = (mSPrm & ~u32(CCD_TG_SPRM_GRP_e)) | (grp & CCD_TG_SPRM_GRP_e); }
  u32 GetGrp() const { return MskSPrm(CCD_TG_SPRM_GRP_e); }

  u32 mType = 0;
};

class cCcD_ObjCo : public cCcD_ObjCommonBase {
 public:
  ~cCcD_ObjCo() override {}

  void Set(const cCcD_SrcObjCo& src) { mSPrm = src.mSPrm; }
  // Replace exactly the own-group and pushed-against-group bits.
  void SetIGrp(u32 grp) { mSPrm = (mSPrm & ~u32(CCD_CO_SPRM_IGRP_e)) | (grp & CCD_CO_SPRM_IGRP_e); }
  void SetVsGrp(u32 grp) { mSPrm = (mSPrm & ~u32(CCD_CO_SPRM_VSGRP_e)) | (grp & CCD_CO_SPRM_VSGRP_e); }
  u32 GetIGrp() const { return MskSPrm(CCD_CO_SPRM_IGRP_e); }
  u32 GetVsGrp() const { return MskSPrm(CCD_CO_SPRM_VSGRP_e); }
};

class cCcD_ObjHitInf {
 public:
  cCcD_ObjHitInf() = default;
  virtual ~cCcD_ObjHitInf() {}

  void Set(const cCcD_SrcObjHitInf& src) {
    mObjAt.Set(src.mObjAt);
    mObjTg.Set(src.mObjTg);
    mObjCo.Set(src.mObjCo);
  }
  cCcD_ObjAt& GetObjAt() { return mObjAt; }
  cCcD_ObjTg& GetObjTg() { return mObjTg; }
  cCcD_ObjCo& GetObjCo() { return mObjCo; }
  bool ChkAtSet() const { return mObjAt.ChkSet(); }
  bool ChkTgSet() const { return mObjTg.ChkSet(); }
  bool ChkCoSet() const { return mObjCo.ChkSet(); }
  void OnAtSetBit() { mObjAt.OnSPrmBit(CCD_SPRM_SET_e); }
  void OffAtSetBit() { mObjAt.OffSPrmBit(CCD_SPRM_SET_e); }
  void OnTgSetBit() { mObjTg.OnSPrmBit(CCD_SPRM_SET_e); }
  void OffTgSetBit() { mObjTg.OffSPrmBit(CCD_SPRM_SET_e); }
  void OnCoSetBit() { mObjCo.OnSPrmBit(CCD_SPRM_SET_e); }
  void OffCoSetBit() { mObjCo.OffSPrmBit(CCD_SPRM_SET_e); }
  u32 GetAtType() const { return mObjAt.GetType(); }
  void SetAtType(u32 type) { mObjAt.SetType(type); }
  u8 GetAtAtp() const { return mObjAt.GetAtp(); }
  void SetAtAtp(int atp) { mObjAt.SetAtp(atp); }
  u32 GetTgType() const { return mObjTg.GetType(); }
  void SetTgType(u32 type) { mObjTg.SetType(type); }

  cCcD_ObjAt mObjAt;
  cCcD_ObjTg mObjTg;
  cCcD_ObjCo mObjCo;
};

// A hit-check object: three roles, flags, the owner's status and the cells it occupies.
class cCcD_Obj : public cCcD_ObjHitInf {
 public:
  cCcD_Obj() = default;
  ~cCcD_Obj() override {}

  virtual cCcD_GObjInf* GetGObjInf() { return nullptr; }
  virtual const cCcD_GObjInf* GetGObjInf() const { return nullptr; }
  virtual cCcD_ShapeAttr* GetShapeAttr() { return nullptr; }
  virtual const cCcD_ShapeAttr* GetShapeAttr() const { return nullptr; }
  virtual void Draw(const _GXColor& color) {}

  void ct() { mFlags = 0; }
  void Set(const cCcD_SrcObj& src) {
    mFlags = src.mFlags;
    cCcD_ObjHitInf::Set(src.mSrcObjHitInf);
  }
  // The owner's actor, or null without a status.
  fopAc_ac_c* GetAc();
  cCcD_Stts* GetStts() { return mStts; }
  void SetStts(cCcD_Stts* stts) { mStts = stts; }
  bool ChkBsRevHit() const { return (mFlags & CCD_OBJ_REVERSE_HIT_e) != 0; }
  cCcD_DivideInfo& GetDivideInfo() { return mDivideInfo; }
  const cCcD_DivideInfo& GetDivideInfo() const { return mDivideInfo; }

  u32 mFlags = 0;
  cCcD_Stts* mStts = nullptr;
  cCcD_DivideInfo mDivideInfo;
};

// Base of the game's objects: clearing the results of each role.
class cCcD_GObjInf : public cCcD_Obj {
 public:
  cCcD_GObjInf() = default;
  ~cCcD_GObjInf() override {}

  cCcD_GObjInf* GetGObjInf() override { return this; }
  const cCcD_GObjInf* GetGObjInf() const override { return this; }
  virtual void ClrAtHit() { mObjAt.ClrHit(); }
  virtual void ClrTgHit() { mObjTg.ClrHit(); }
  virtual void ClrCoHit() { mObjCo.ClrHit(); }
};

class cCcD_GStts {
 public:
  virtual ~cCcD_GStts() {}
};

// The owner's status: the push it received, its weight and the strongest attack it took.
class cCcD_Stts {
 public:
  cCcD_Stts() { cCcD_Stts::Ct(); }
  virtual ~cCcD_Stts() {}

  virtual cCcD_GStts* GetGStts() { return nullptr; }
  virtual const cCcD_GStts* GetGStts() const { return nullptr; }
  virtual void Ct();
  virtual void ClrAt() {}
  virtual void ClrTg() { mDmg = 0; }

  void Init(int weight, int ownerByte, fopAc_ac_c* actor, u32 apid);
  void PlusCcMove(f32 x, f32 y, f32 z) {
    mCcMove.x += x;
    mCcMove.y += y;
    mCcMove.z += z;
  }
  void ClrCcMove() { mCcMove.set(0.0f, 0.0f, 0.0f); }
  void PlusDmg(int power) {
    if (power > mDmg) {
      mDmg = u8(power);
    }
  }
  f32 GetWeightF() const { return f32(mWeight); }
  u8 GetWeightUc() const { return mWeight; }
  void SetWeight(u8 weight) { mWeight = weight; }
  fopAc_ac_c* GetAc() const { return mActor; }
  u32 GetApid() const { return mApid; }
  cXyz* GetCCMoveP() { return &mCcMove; }
  u8 GetDmg() const { return mDmg; }

  cXyz mCcMove;
  fopAc_ac_c* mActor;
  u32 mApid;
  u8 mWeight;
  u8 mOwnerByte;  // given at Init and kept for the owner
  u8 mDmg;
};
