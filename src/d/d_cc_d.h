#pragma once
// The game's hit-check objects: cylinders, spheres, capsules and triangles with attack, target and push
// roles, their game data (sounds, materials, hit marks, shields, partners) and the owner's status.
#include "Morvex/SComponent/c_cc_d.h"
#include "Morvex/SComponent/c_m3d_g_cps.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

typedef u32 Q4SoundID;

class dCcD_GObjInf;
class fopAc_ac_c;

// Called on a hit: own actor, own object, partner actor, partner object.
typedef void (*dCcD_HitCallback)(fopAc_ac_c* actor, dCcD_GObjInf* own, fopAc_ac_c* partnerActor,
                                 dCcD_GObjInf* partner);

// Game parts of the source records. The four bytes are stored here as sound, hit mark, special kind,
// material; the objects keep them as sound, material, hit mark, special kind.
struct dCcD_SrcGAtTgCoCommonBase {
  u32 mGFlag;
};

struct dCcD_SrcGObjAt {
  u8 mSe;
  u8 mHitMark;
  u8 mSpl;
  u8 mMtrl;
  dCcD_SrcGAtTgCoCommonBase mBase;
};

struct dCcD_SrcGObjTg {
  u8 mSe;
  u8 mHitMark;
  u8 mSpl;
  u8 mMtrl;
  dCcD_SrcGAtTgCoCommonBase mBase;
};

struct dCcD_SrcGObjCo {
  dCcD_SrcGAtTgCoCommonBase mBase;
};

struct dCcD_SrcGObjInf {
  cCcD_SrcObj mObj;
  dCcD_SrcGObjAt mGObjAt;
  dCcD_SrcGObjTg mGObjTg;
  dCcD_SrcGObjCo mGObjCo;
};

struct dCcD_SrcCyl {
  dCcD_SrcGObjInf mObjInf;
  cM3dGCylS mCylAttr;
};

struct dCcD_SrcSph {
  dCcD_SrcGObjInf mObjInf;
  cM3dGSphS mSphAttr;
};

struct dCcD_SrcCps {
  dCcD_SrcGObjInf mObjInf;
  cM3dGCpsS mCpsAttr;
};

// The triangle itself is set by its owner at run time.
struct dCcD_SrcTri {
  dCcD_SrcGObjInf mObjInf;
};

// Game flags read by the hit-check system.
enum dCcG_GFlag_e : u32 {
  CCG_AT_ONCE_e = 0x1,         // hits one target status only once in a row
  CCG_AT_NO_HITMARK_e = 0x2,
  CCG_AT_NO_TG_ONCE_e = 0x4,   // the target's once rule does not apply
  CCG_AT_NO_MASS_e = 0x8,      // not tested against the mass-check probe
  CCG_TG_SHIELD_e = 0x1,
  CCG_TG_ONCE_e = 0x2,
  CCG_TG_NO_HITMARK_e = 0x4,
  CCG_TG_SHIELD_FRONT_e = 0x8,
  CCG_TG_SHIELD_SPL8_e = 0x10,
  CCG_TG_JOINT_SHIELD_e = 0x40,
  CCG_TG_NO_HITMARK_4000_e = 0x400,
  CCG_TG_NO_MTRL0_e = 0x800,
  CCG_TG_NO_HITMARK_2000_e = 0x1000,
  CCG_TG_NO_AT_ONCE_e = 0x2000,
  CCG_CO_NO_CAMERA_e = 0x2,
};

// Game result bits.
enum dCcG_RPrm_e : u32 {
  CCG_AT_RPRM_GUARDED_e = 0x1,
  CCG_AT_RPRM_NO_ACTOR_e = 0x2,
  CCG_TG_RPRM_NO_ACTOR_e = 0x1,
  CCG_TG_RPRM_SHIELD_e = 0x2,
  CCG_TG_RPRM_4_e = 0x4,
  CCG_CO_RPRM_NO_ACTOR_e = 0x1,
};

// The game part of one role.
class dCcD_GAtTgCoCommonBase {
 public:
  dCcD_GAtTgCoCommonBase() = default;
  virtual ~dCcD_GAtTgCoCommonBase() {}

  void Set(const dCcD_SrcGAtTgCoCommonBase& src) {
    mGFlag = src.mGFlag;
    mEffCounter = 0;
  }
  void ClrActorInfo() {
    mApid = 0xFFFFFFFF;
    mAc = nullptr;
  }
  void SetHitApid(u32 apid) {
    mApid = apid;
    mAc = nullptr;
  }
  // The partner's actor: null without one; found by process id once and kept. A partner deleted since the
  // hit is not found, and the id is forgotten.
  fopAc_ac_c* GetAc();
  u32 GetApid() const { return mApid; }
  void SetEffCounterTimer() { mEffCounter = 5; }
  void SubtractEffCounter() {
    if (mEffCounter <= 1) {
      mEffCounter = 0;
    } else {
      mEffCounter--;
    }
  }
  bool ChkEffCounter() const { return mEffCounter > 0; }
  void ClrEffCounter() { mEffCounter = 0; }
  u32 GetGFlag() const { return mGFlag; }
  void SetGFlag(u32 flag) { mGFlag = flag; }
  u32 MskSPrm(u32 mask) const { return mGFlag & mask; }
  bool ChkSPrm(u32 mask) const { return MskSPrm(mask) != 0; }
  void OnSPrm(u32 mask) { mGFlag |= mask; }
  void OffSPrm(u32 mask) { mGFlag &= ~mask; }
  u32 MskRPrm(u32 mask) const { return mRPrm & mask; }
  bool ChkRPrm(u32 mask) const { return MskRPrm(mask) != 0; }
  void OnRPrm(u32 mask) { mRPrm |= mask; }
  void OffRPrm(u32 mask) { mRPrm &= ~mask; }
  void SetHitCallback(dCcD_HitCallback callback) { mHitCallback = callback; }
  dCcD_HitCallback GetHitCallback() const { return mHitCallback; }

  u32 mGFlag = 0;
  u32 mRPrm = 0;
  dCcD_HitCallback mHitCallback = nullptr;
  u32 mApid = 0xFFFFFFFF;
  fopAc_ac_c* mAc = nullptr;
  s8 mEffCounter = 0;
};

class dCcD_GObjAt : public dCcD_GAtTgCoCommonBase {
 public:
  ~dCcD_GObjAt() override {}

  void Set(const dCcD_SrcGObjAt& src) {
    dCcD_GAtTgCoCommonBase::Set(src.mBase);
    mSe = src.mSe;
    mMtrl = src.mMtrl;
    mHitMark = src.mHitMark;
    mSpl = src.mSpl;
  }

  u8 mSe = 0;
  u8 mMtrl = 0;
  u8 mHitMark = 0;
  u8 mSpl = 0;
  cXyz mHitPos = cXyz(0.0f, 0.0f, 0.0f);
  cXyz mVec = cXyz(0.0f, 0.0f, 0.0f);
  cXyz mRVec = cXyz(0.0f, 0.0f, 0.0f);
};

class dCcD_GObjTg : public dCcD_GAtTgCoCommonBase {
 public:
  ~dCcD_GObjTg() override {}

  void Set(const dCcD_SrcGObjTg& src) {
    dCcD_GAtTgCoCommonBase::Set(src.mBase);
    mSe = src.mSe;
    mMtrl = src.mMtrl;
    mHitMark = src.mHitMark;
    mSpl = src.mSpl;
    mHitPos.set(0.0f, 0.0f, 0.0f);
    mShieldFrontRangeYAngle = nullptr;
    mShieldRange = 0x4000;
  }

  u8 mSe = 0;
  u8 mMtrl = 0;
  u8 mHitMark = 0;
  u8 mSpl = 0;
  cXyz mVec = cXyz(0.0f, 0.0f, 0.0f);
  cXyz mRVec = cXyz(0.0f, 0.0f, 0.0f);
  cXyz mHitPos = cXyz(0.0f, 0.0f, 0.0f);
  // The angle the shield faces; null: the owner actor's shape angle.
  s16* mShieldFrontRangeYAngle = nullptr;
  // Half-width of the shield's front arc.
  s16 mShieldRange = 0;
};

class dCcD_GObjCo : public dCcD_GAtTgCoCommonBase {
 public:
  ~dCcD_GObjCo() override {}
  void Set(const dCcD_SrcGObjCo& src) { dCcD_GAtTgCoCommonBase::Set(src.mBase); }
};

class dCcD_GStts : public cCcD_GStts {
 public:
  dCcD_GStts() { dCcD_GStts::Ct(); }
  ~dCcD_GStts() override {}

  void Ct();
  // Called by the owner once per step, before it reads the results: this step's partners become the last.
  void Move();
  bool ChkNoActor() const { return (mFlag & 1) != 0; }
  void OnNoActor() { mFlag |= 1; }
  u8 GetRoomId() const { return mRoomId; }
  void SetRoomId(int room) { mRoomId = u8(room); }
  u32 GetAtOldApid() const { return mAtOldApid; }
  u32 GetTgOldApid() const { return mTgOldApid; }
  void SetAtApid(u32 apid) { mAtApid = apid; }
  void SetTgApid(u32 apid) { mTgApid = apid; }
  s16 GetHitMarkGate() const { return mHitMarkGate; }
  void SetHitMarkGate(s16 gate) { mHitMarkGate = gate; }

  u8 mAtSpl;
  u8 mTgSpl;
  u8 mRoomId;
  // While not -1, attacks on this status's targets make no hit mark.
  s16 mHitMarkGate;
  u32 mAtApid;
  u32 mAtOldApid;
  u32 mTgApid;
  u32 mTgOldApid;
  u32 mFlag;  // bit 0: the status has no actor
};

class dCcD_Stts : public cCcD_Stts, public dCcD_GStts {
 public:
  dCcD_Stts() = default;
  ~dCcD_Stts() override {}

  cCcD_GStts* GetGStts() override { return static_cast<dCcD_GStts*>(this); }
  const cCcD_GStts* GetGStts() const override { return static_cast<const dCcD_GStts*>(this); }
  void Ct() override;
  void ClrAt() override;
  void ClrTg() override;

  // With an actor: its process id and room (255 becomes 0); without: id -1, room 0 and the no-actor bit.
  void Init(int weight, int ownerByte, fopAc_ac_c* actor);
};

class dCcD_GObjInf : public cCcD_GObjInf {
 public:
  dCcD_GObjInf() = default;
  ~dCcD_GObjInf() override;

  cCcD_GObjInf* GetGObjInf() override { return this; }
  const cCcD_GObjInf* GetGObjInf() const override { return this; }
  void ClrAtHit() override;
  void ClrTgHit() override;
  void ClrCoHit() override;

  // Copies the source record; results (mRPrm, partners) are kept.
  void Set(const dCcD_SrcGObjInf& src);

  void ResetAtHit() {
    ClrAtHit();
    mGObjAt.ClrEffCounter();
  }
  void ResetTgHit() {
    ClrTgHit();
    mGObjTg.ClrEffCounter();
  }
  void ResetCoHit() {
    ClrCoHit();
    mGObjCo.ClrEffCounter();
  }

  // A hit whose partner has no actor, or whose partner's actor still lives.
  bool ChkAtHit();
  bool ChkTgHit();
  bool ChkCoHit();
  // The partner under the same condition (the hit bit itself is not tested).
  cCcD_Obj* GetAtHitObj();
  cCcD_Obj* GetTgHitObj();
  cCcD_Obj* GetCoHitObj();
  dCcD_GObjInf* GetAtHitGObj();
  dCcD_GObjInf* GetTgHitGObj();
  dCcD_GObjInf* GetCoHitGObj();
  // The sound index of the attack that hit this target, or 0.
  u8 GetTgHitObjSe();
  fopAc_ac_c* GetAtHitAc() { return mGObjAt.GetAc(); }
  fopAc_ac_c* GetTgHitAc() { return mGObjTg.GetAc(); }
  fopAc_ac_c* GetCoHitAc() { return mGObjCo.GetAc(); }

  // The hit sound of a sound index; with flag, indices 7, 8 and 23 have their variants. No sound (0) for an
  // index past the table.
  static Q4SoundID getHitSeID(u8 se, int flag);
  // Attacks of a special kind above 11 ignore shields.
  bool ChkAtNoGuard() const { return mGObjAt.mSpl > 11; }

  // Attack game part.
  u8 GetAtSe() const { return mGObjAt.mSe; }
  void SetAtSe(u8 se) { mGObjAt.mSe = se; }
  u8 GetAtMtrl() const { return mGObjAt.mMtrl; }
  void SetAtMtrl(u8 mtrl) { mGObjAt.mMtrl = mtrl; }
  u8 GetAtHitMark() const { return mGObjAt.mHitMark; }
  void SetAtHitMark(u8 mark) { mGObjAt.mHitMark = mark; }
  u8 GetAtSpl() const { return mGObjAt.mSpl; }
  void SetAtSpl(u8 spl) { mGObjAt.mSpl = spl; }
  cXyz* GetAtHitPosP() { return &mGObjAt.mHitPos; }
  cXyz* GetAtVecP() { return &mGObjAt.mVec; }
  void SetAtVec(const cXyz& vec) { mGObjAt.mVec = vec; }
  cXyz* GetAtRVecP() { return &mGObjAt.mRVec; }
  void SetAtHitCallback(dCcD_HitCallback callback) { mGObjAt.SetHitCallback(callback); }
  // Target game part.
  u8 GetTgSe() const { return mGObjTg.mSe; }
  void SetTgSe(u8 se) { mGObjTg.mSe = se; }
  u8 GetTgMtrl() const { return mGObjTg.mMtrl; }
  void SetTgMtrl(u8 mtrl) { mGObjTg.mMtrl = mtrl; }
  u8 GetTgHitMark() const { return mGObjTg.mHitMark; }
  void SetTgHitMark(u8 mark) { mGObjTg.mHitMark = mark; }
  u8 GetTgSpl() const { return mGObjTg.mSpl; }
  void SetTgSpl(u8 spl) { mGObjTg.mSpl = spl; }
  cXyz* GetTgHitPosP() { return &mGObjTg.mHitPos; }
  cXyz* GetTgVecP() { return &mGObjTg.mVec; }
  void SetTgVec(const cXyz& vec) { mGObjTg.mVec = vec; }
  cXyz* GetTgRVecP() { return &mGObjTg.mRVec; }
  void SetTgHitCallback(dCcD_HitCallback callback) { mGObjTg.SetHitCallback(callback); }
  void SetTgShieldFrontRangeYAngle(s16* angle) { mGObjTg.mShieldFrontRangeYAngle = angle; }
  void SetTgShieldRange(s16 range) { mGObjTg.mShieldRange = range; }
  // Push game part.
  void SetCoHitCallback(dCcD_HitCallback callback) { mGObjCo.SetHitCallback(callback); }

  dCcD_GObjAt mGObjAt;
  dCcD_GObjTg mGObjTg;
  dCcD_GObjCo mGObjCo;

  static const Q4SoundID m_hitSeID[24];
  // Debug aid: report objects destroyed while the last check names them as a partner without an actor.
  // On in debug builds.
  static bool m_chkPartnerLife;
};

// The object's game part.
inline dCcD_GObjInf* dCcD_GetGObjInf(cCcD_Obj* obj) { return static_cast<dCcD_GObjInf*>(obj->GetGObjInf()); }

// Partners without an actor are handed back with no liveness test: their owners keep them alive until the
// next check. The hit-check system names them here; the list is emptied at the start of each check.
void dCcD_NoteActorlessPartner(const cCcD_Obj* partner);
void dCcD_ClearActorlessPartners();

class dCcD_Cyl : public dCcD_GObjInf, public cCcD_CylAttr {
 public:
  ~dCcD_Cyl() override {}

  cCcD_ShapeAttr* GetShapeAttr() override { return this; }
  void Draw(const _GXColor& color) override;
  using cM3dGCyl::Set;
  void Set(const dCcD_SrcCyl& src);
  // The attack starts at the point, without motion.
  void StartCAt(const cXyz& pos);
  // Moves the shape, taking the motion as the attack's or the target's direction.
  void MoveCAt(const cXyz& pos);
  void MoveCTg(const cXyz& pos);
};

class dCcD_Sph : public dCcD_GObjInf, public cCcD_SphAttr {
 public:
  ~dCcD_Sph() override {}

  cCcD_ShapeAttr* GetShapeAttr() override { return this; }
  void Draw(const _GXColor& color) override;
  using cM3dGSph::Set;
  void Set(const dCcD_SrcSph& src);
  void StartCAt(const cXyz& pos);
  void MoveCAt(const cXyz& pos);
};

class dCcD_Cps : public dCcD_GObjInf, public cCcD_CpsAttr {
 public:
  ~dCcD_Cps() override {}

  cCcD_ShapeAttr* GetShapeAttr() override { return this; }
  void Draw(const _GXColor& color) override;
  using cM3dGCps::Set;
  void Set(const dCcD_SrcCps& src);
  // The direction is the segment, start to end.
  void CalcAtVec() { mGObjAt.mVec = end - start; }
  void CalcTgVec() { mGObjTg.mVec = end - start; }
};

class dCcD_Tri : public dCcD_GObjInf, public cCcD_TriAttr {
 public:
  ~dCcD_Tri() override {}

  cCcD_ShapeAttr* GetShapeAttr() override { return this; }
  void Draw(const _GXColor& color) override;
  void Set(const dCcD_SrcTri& src) { dCcD_GObjInf::Set(src.mObjInf); }
};
