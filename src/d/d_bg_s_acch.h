#pragma once
// The actor background correction: once per step, after an actor has moved itself, it is carried by a
// moving floor, kept from passing through thin geometry, pushed out of walls by its wall circles, set onto
// the ground or under a roof, and told about the water around it.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_m3d_g_cir.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"
#include "Morvex/SComponent/c_m3d_g_lin.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/d_bg_s_chk.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_wtr_chk.h"
#include "narwick/types.h"

class dBgS;
class fopAc_ac_c;

// One horizontal wall circle of an actor, with the wall polygon that last pushed it.
class dBgS_AcchCir : public cBgS_PolyInfo {
 public:
  enum {
    CIR_WALL_HIT = 0x2,
    CIR_WALL_H_DIRECT = 0x4,
  };

  dBgS_AcchCir() : mWallFlags(0), mWallRR(0.0f), mWallH(0.0f), mWallR(0.0f), mWallHDirect(0.0f), mWallAngleY(0) {}
  ~dBgS_AcchCir() override {}

  void SetWall(f32 h, f32 r) {
    mWallH = h;
    mWallR = r;
  }
  void SetWallR(f32 r) { mWallR = r; }
  void SetWallH(f32 h) { mWallH = h; }
  void SetWallHDirect(f32 h) {
    mWallFlags |= CIR_WALL_H_DIRECT;
    mWallHDirect = h;
  }
  void ClrWallHDirect() { mWallFlags &= ~static_cast<u32>(CIR_WALL_H_DIRECT); }
  bool ChkWallHDirect() const { return (mWallFlags & CIR_WALL_H_DIRECT) != 0; }
  void ClrWallHit() {
    mWallFlags &= ~static_cast<u32>(CIR_WALL_HIT);
    ClearPi();
  }
  void SetWallHit() { mWallFlags |= CIR_WALL_HIT; }
  bool ChkWallHit() const { return (mWallFlags & CIR_WALL_HIT) != 0; }
  void CalcWallRR() { mWallRR = mWallR * mWallR; }
  f32 GetWallH() const { return mWallH; }
  f32 GetWallR() const { return mWallR; }
  f32 GetWallRR() const { return mWallRR; }
  f32 GetWallHDirect() const { return mWallHDirect; }
  s16 GetWallAngleY() const { return mWallAngleY; }
  void SetWallAngleY(s16 angle) { mWallAngleY = angle; }
  const cM3dGCir& GetCir() const { return mCir; }

  u32 mWallFlags;
  cM3dGCir mCir;
  f32 mWallRR;
  f32 mWallH;
  f32 mWallR;
  f32 mWallHDirect;
  s16 mWallAngleY;
};

// A probe itself: its pass flags and group filter are the ones every inner probe uses.
class dBgS_Acch : public cBgS_Chk, public dBgS_Chk {
 public:
  enum {
    ACCH_POS_NO_CRR = 0x1,
    ACCH_GROUND_NONE = 0x2,
    ACCH_WALL_NONE = 0x4,
    ACCH_ROOF_NONE = 0x8,
    ACCH_WALL_HIT = 0x10,
    ACCH_GROUND_HIT = 0x20,
    ACCH_GROUND_PLANE = 0x40,
    ACCH_GROUND_LANDING = 0x80,
    ACCH_GROUND_AWAY = 0x100,
    ACCH_ROOF_HIT = 0x200,
    ACCH_WATER_NONE = 0x400,
    ACCH_WATER_HIT = 0x800,
    ACCH_WATER_IN = 0x1000,
    ACCH_LINE_CHECK = 0x2000,
    ACCH_LINE_CHECK_NONE = 0x4000,
    ACCH_SPEED_Y_KEEP = 0x8000,
    ACCH_LINE_HIT = 0x10000,
    ACCH_MOVE_BG_ONLY = 0x100000,
    ACCH_GND_THIN_CELLING_OFF = 0x200000,
    ACCH_WALL_SORT = 0x400000,
    ACCH_LINE_DOWN = 0x800000,
  };

  dBgS_Acch();
  ~dBgS_Acch() override {}

  void Set(cXyz* pos, cXyz* oldPos, fopAc_ac_c* actor, int cirNum, dBgS_AcchCir* cir, cXyz* speed, csXyz* angle,
           csXyz* shapeAngle);
  void Set(fopAc_ac_c* actor, int cirNum, dBgS_AcchCir* cir);
  void CrrPos(dBgS& bgs);
  void GroundCheckInit(dBgS& bgs);
  void Init();
  void GroundCheck(dBgS& bgs);
  void GroundRoofProc(dBgS& bgs);
  void LineCheck(dBgS& bgs);

  f32 GetSpeedY() const;
  f32 GetWallAllR() const;
  f32 GetWallAllLowH() const;
  f32 GetWallAllLowH_R() const;
  void SetWallCir();
  void CalcWallRR();
  void CalcWallBmdCyl();
  // The circles and the move of this step follow the position.
  void CalcMovePosWork();
  // Names the background that corrects walls now.
  void SetNowActorInfo(int bgIndex, void* bgActor, u32 pid) {
    mNowBgIndex = bgIndex;
    mpNowBgActor = bgActor;
    mNowBgPid = pid;
  }
  void SetWallPolyIndex(int cirIndex, int polyIndex);
  f32 GetWallAddY(const Vec& offset) const;

  bool ChkMoveBGOnly() const { return (mFlags & ACCH_MOVE_BG_ONLY) != 0; }
  void SetMoveBGOnly() {
    mFlags |= ACCH_MOVE_BG_ONLY;
    mWtrChk.OnMoveBGOnly();
  }
  void ClrMoveBGOnly() {
    mFlags &= ~static_cast<u32>(ACCH_MOVE_BG_ONLY);
    mWtrChk.OffMoveBGOnly();
  }
  void SetGndThinCellingOff() { mFlags |= ACCH_GND_THIN_CELLING_OFF; }
  void ClrGndThinCellingOff() { mFlags &= ~static_cast<u32>(ACCH_GND_THIN_CELLING_OFF); }
  bool ChkGndThinCellingOff() const { return (mFlags & ACCH_GND_THIN_CELLING_OFF) != 0; }
  void OnWallSort() { mFlags |= ACCH_WALL_SORT; }
  bool ChkWallSort() const { return (mFlags & ACCH_WALL_SORT) != 0; }
  bool ChkLineDown() const { return (mFlags & ACCH_LINE_DOWN) != 0; }
  void SetGroundUpY(f32 y) {
    mGroundUpYDelta = y - mGroundUpY;
    mGroundUpY = y;
  }
  bool ChkGroundHit() const { return (mFlags & ACCH_GROUND_HIT) != 0; }
  bool ChkGroundLanding() const { return (mFlags & ACCH_GROUND_LANDING) != 0; }
  bool ChkGroundAway() const { return (mFlags & ACCH_GROUND_AWAY) != 0; }
  bool ChkWallHit() const { return (mFlags & ACCH_WALL_HIT) != 0; }
  bool ChkRoofHit() const { return (mFlags & ACCH_ROOF_HIT) != 0; }
  bool ChkWaterHit() const { return (mFlags & ACCH_WATER_HIT) != 0; }
  bool ChkWaterIn() const { return (mFlags & ACCH_WATER_IN) != 0; }
  void SetWallHit() { mFlags |= ACCH_WALL_HIT; }
  cXyz* GetPos() const { return mpPos; }
  cXyz* GetOldPos() const { return mpOldPos; }
  fopAc_ac_c* GetActor() const { return mpActor; }
  int GetWallCirNum() const { return mWallCirNum; }
  dBgS_AcchCir* GetWallCir(int i) const { return &mpWallCir[i]; }
  const cM3dGCyl& GetWallBmdCylP() const { return mWallBmdCyl; }
  f32 GetGroundH() const { return mGroundH; }
  f32 GetRoofY() const { return mRoofY; }

  u32 mFlags;
  cXyz* mpPos;
  cXyz* mpOldPos;
  cXyz* mpSpeed;
  csXyz* mpAngle;
  csXyz* mpShapeAngle;
  cM3dGLin mLin;
  cM3dGCyl mWallBmdCyl;
  s32 mNowBgIndex;
  void* mpNowBgActor;
  u32 mNowBgPid;
  fopAc_ac_c* mpActor;
  s32 mWallCirNum;
  dBgS_AcchCir* mpWallCir;
  f32 mGroundUpY;
  f32 mGroundUpYDelta;
  f32 mGroundH;
  f32 mGndChkUpH;
  cM3dGPla mGroundPla;
  bool mWasOnGround;
  f32 mPrePosY;
  f32 mGroundY;
  bool mRideCbDone;
  f32 mRoofY;
  f32 mRoofCrrH;
  f32 mRoofLimitY;
  f32 mWtrChkH;
  cBgS_PolyInfo* mpOutPolyInfo;
  dBgS_GndChk mGndChk;
  dBgS_RoofChk mRoofChk;
  dBgS_WtrChk mWtrChk;
  u8 mWtrChkMode;
};

#define D_BG_S_ACCH_VARIANT(name, flag) \
  class name : public dBgS_Acch {       \
   public:                              \
    name() { flag(); }                  \
    ~name() override {}                 \
  };
D_BG_S_ACCH_VARIANT(dBgS_VoruAcch, SetVoru)
D_BG_S_ACCH_VARIANT(dBgS_ObjAcch, SetObj)
D_BG_S_ACCH_VARIANT(dBgS_BombAcch, SetBomb)
D_BG_S_ACCH_VARIANT(dBgS_HorseAcch, SetHorse)
D_BG_S_ACCH_VARIANT(dBgS_StatueAcch, SetStatue)
#undef D_BG_S_ACCH_VARIANT
