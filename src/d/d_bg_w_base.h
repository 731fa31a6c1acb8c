#pragma once
// The common part of every background (polygon mesh, prism mesh, moving mesh).
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_xyz.h"

class cBgS_GndChk;
class cBgS_LinChk;
class cBgS_PolyInfo;
class cBgS_ShdwDraw;
class cM3dGAab;
class dBgS_Acch;
class dBgS_CaptPoly;
class dBgS_RoofChk;
class dBgS_SphChk;
class dBgS_SplGrpChk;
class fopAc_ac_c;

class dBgW_Base : public cBgW_BgId {
 public:
  enum PushPullLabel {
    PPLABEL_NONE = 0,
    PPLABEL_PUSH = 1,
    PPLABEL_PULL = 2,
    PPLABEL_4 = 4,
    PPLABEL_HEAVY = 8,
  };
  typedef fopAc_ac_c* (*PushPull_CallBack)(fopAc_ac_c* owner, fopAc_ac_c* pusher, s16 angle, PushPullLabel label);

  dBgW_Base() { ClrDBgWBase(); }
  ~dBgW_Base() override {}

  void ClrDBgWBase();
  // The owner's turn during the last step, with the 16-bit wrap.
  void CalcDiffShapeAngleY(s16 angle);
  void SetPushPullCallback(PushPull_CallBack callback) { mpPushPullCallBack = callback; }
  PushPull_CallBack GetPushPullCallback() const { return mpPushPullCallBack; }
  u8 GetRoomId() const { return mRoomId; }
  void SetRoomId(u8 room) { mRoomId = room; }
  u8 GetPriority() const { return mPriority; }
  void SetPriority(u8 priority) { mPriority = priority; }
  s16 GetDiffShapeAngleY() const { return mDiffShapeAngleY; }
  s16 GetOldShapeAngleY() const { return mOldShapeAngleY; }

  virtual bool ChkMemoryError() { return false; }
  virtual bool ChkNotReady() const = 0;
  virtual bool ChkLock() const = 0;
  virtual bool ChkMoveBg() const = 0;
  virtual u32 ChkMoveFlag() const = 0;
  virtual cM3dGPla GetTriPla(const cBgS_PolyInfo& poly) const = 0;
  virtual bool GetTriPnt(const cBgS_PolyInfo& poly, cXyz* p0, cXyz* p1, cXyz* p2) const = 0;
  virtual const cM3dGAab* GetBnd() const = 0;
  virtual u32 GetGrpInf(const cBgS_PolyInfo& poly) const = 0;
  virtual void OffMoveFlag() = 0;
  virtual void GetTopUnder(f32* top, f32* under) const = 0;
  virtual void SetOldShapeAngleY(s16 angle) { mOldShapeAngleY = angle; }
  virtual bool LineCheck(cBgS_LinChk* chk) = 0;
  virtual bool GroundCross(cBgS_GndChk* chk) = 0;
  virtual void ShdwDraw(cBgS_ShdwDraw* chk) = 0;
  virtual void CaptPoly(dBgS_CaptPoly& chk) = 0;
  virtual bool WallCorrect(dBgS_Acch* acch) = 0;
  virtual bool WallCorrectSort(dBgS_Acch* acch) = 0;
  virtual bool RoofChk(dBgS_RoofChk* chk) = 0;
  virtual bool SplGrpChk(dBgS_SplGrpChk* chk) = 0;
  virtual bool SphChk(dBgS_SphChk* chk, void* user) = 0;
  virtual s32 GetGrpRoomIndex(const cBgS_PolyInfo& poly) const = 0;
  virtual s32 GetExitId(const cBgS_PolyInfo& poly) = 0;
  virtual s32 GetPolyColor(const cBgS_PolyInfo& poly) = 0;
  virtual bool GetHorseNoEntry(const cBgS_PolyInfo& poly) = 0;
  virtual int GetSpecialCode(const cBgS_PolyInfo& poly) = 0;
  virtual int GetSpecialCode(int polyIndex) = 0;
  virtual int GetMagnetCode(const cBgS_PolyInfo& poly) = 0;
  virtual int GetMonkeyBarsCode(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetUnderwaterRoofCode(int polyIndex) = 0;
  virtual s32 GetWallCode(const cBgS_PolyInfo& poly) = 0;
  virtual int GetPolyAtt0(const cBgS_PolyInfo& poly) = 0;
  virtual int GetPolyAtt1(const cBgS_PolyInfo& poly) = 0;
  virtual int GetGroundCode(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetIronBallThrough(int polyIndex) = 0;
  virtual u32 GetAttackThrough(int polyIndex) = 0;
  virtual u32 GetCamMoveBG(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetRoomCamId(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetRoomPathId(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetRoomPathPntNo(const cBgS_PolyInfo& poly) = 0;
  virtual u8 GetPolyGrpRoomInfId(const cBgS_PolyInfo& poly) = 0;
  virtual int GetGrpSoundId(const cBgS_PolyInfo& poly) = 0;
  virtual u32 GetPolyHSStick(int polyIndex) = 0;
  virtual void CrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                      csXyz* shapeAngle) = 0;
  virtual void TransPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                        csXyz* shapeAngle) = 0;
  virtual void MatrixCrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                            csXyz* shapeAngle) = 0;
  virtual void CallRideCallBack(fopAc_ac_c* owner, fopAc_ac_c* rider) {}
  virtual void CallArrowStickCallBack(fopAc_ac_c* owner, fopAc_ac_c* arrow, cXyz& pos) {}
  virtual void DebugDraw() {}
  virtual void DrawPoly(const cBgS_PolyInfo& poly, const u8* color) {}
  virtual void DrawBox() {}

  // Wall correction pass: 0, 1 or 2.
  u8 mPriority;
  // The owning room, 255: taken from the polygon's group.
  u8 mRoomId;
  // 0x01 carries an actor touching a wall, 0x02 one touching a roof.
  u8 mCarryFlags;
  s16 mOldShapeAngleY;
  s16 mDiffShapeAngleY;
  PushPull_CallBack mpPushPullCallBack;
  // 1 while the owner allows pushing and pulling.
  u8 mPushPullOk;
};
