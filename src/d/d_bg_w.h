#pragma once
// The game's polygon mesh: the polygon-code getters, the moving-background hooks and the debug drawing
// over the built mesh.
#include "Morvex/SComponent/c_bg_w.h"

class dBgW;
typedef void (*dBgW_CrrFunc)(dBgW* bgw, void* owner, const cBgS_PolyInfo& poly, bool accept, cXyz* pos,
                             csXyz* angle, csXyz* shapeAngle);
typedef void (*dBgW_RideCallBack)(dBgW* bgw, fopAc_ac_c* owner, fopAc_ac_c* rider);
typedef void (*dBgW_ArrowStickCallBack)(dBgW* bgw, fopAc_ac_c* owner, fopAc_ac_c* arrow, cXyz& pos);

class dBgW : public cBgW {
 public:
  dBgW();
  ~dBgW() override {}

  u32 ChkMoveFlag() const override { return mMoveFlag & 1; }
  void OffMoveFlag() override { mMoveFlag &= ~1; }
  void OnMoveFlag() { mMoveFlag |= 1; }
  void Move();

  void CaptPoly(dBgS_CaptPoly& chk) override;
  bool WallCorrect(dBgS_Acch* acch) override;
  bool WallCorrectSort(dBgS_Acch* acch) override;
  bool RoofChk(dBgS_RoofChk* chk) override;
  bool SplGrpChk(dBgS_SplGrpChk* chk) override;
  bool SphChk(dBgS_SphChk* chk, void* user) override;

  s32 GetExitId(const cBgS_PolyInfo& poly) override;
  s32 GetPolyColor(const cBgS_PolyInfo& poly) override;
  bool GetHorseNoEntry(const cBgS_PolyInfo& poly) override;
  int GetSpecialCode(const cBgS_PolyInfo& poly) override;
  int GetSpecialCode(int polyIndex) override;
  int GetMagnetCode(const cBgS_PolyInfo& poly) override;
  u32 GetPolyObjThrough(int polyIndex);
  u32 GetPolyCamThrough(int polyIndex);
  u32 GetPolyVoruThrough(int polyIndex);
  u32 GetPolyArrowThrough(int polyIndex);
  u32 GetPolyHSStick(int polyIndex) override;
  u32 GetPolyBoomerangThrough(int polyIndex);
  u32 GetPolyRopeThrough(int polyIndex);
  u32 GetPolyBombThrough(int polyIndex);
  bool GetShdwThrough(int polyIndex);
  u32 GetUnderwaterRoofCode(int polyIndex) override;
  int GetMonkeyBarsCode(const cBgS_PolyInfo& poly) override;
  int GetVoruNo(const cBgS_PolyInfo& poly);
  s32 GetWallCode(const cBgS_PolyInfo& poly) override;
  int GetPolyAtt0(const cBgS_PolyInfo& poly) override;
  int GetPolyAtt1(const cBgS_PolyInfo& poly) override;
  int GetGroundCode(const cBgS_PolyInfo& poly) override;
  u32 GetIronBallThrough(int polyIndex) override;
  u32 GetAttackThrough(int polyIndex) override;
  u32 GetCamMoveBG(const cBgS_PolyInfo& poly) override;
  u32 GetRoomCamId(const cBgS_PolyInfo& poly) override;
  u32 GetRoomPathId(const cBgS_PolyInfo& poly) override;
  u32 GetRoomPathPntNo(const cBgS_PolyInfo& poly) override;
  u8 GetPolyGrpRoomInfId(const cBgS_PolyInfo& poly) override;
  int GetGrpSoundId(const cBgS_PolyInfo& poly) override;

  void CrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
              csXyz* shapeAngle) override;
  void TransPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                csXyz* shapeAngle) override;
  void MatrixCrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                    csXyz* shapeAngle) override;
  void CallRideCallBack(fopAc_ac_c* owner, fopAc_ac_c* rider) override;
  void CallArrowStickCallBack(fopAc_ac_c* owner, fopAc_ac_c* arrow, cXyz& pos) override;
  void SetCrrFunc(dBgW_CrrFunc func) { mpCrrFunc = func; }
  void SetRideCallback(dBgW_RideCallBack func) { mpRideCallBack = func; }
  void SetArrowStickCallback(dBgW_ArrowStickCallBack func) { mpArrowStickCallBack = func; }

  bool ChkPolyThrough(int polyIndex, cBgS_PolyPassChk* chk) override;
  bool ChkShdwDrawThrough(int polyIndex, cBgS_PolyPassChk* chk) override;
  bool ChkGrpThrough(int grpIndex, cBgS_GrpPassChk* chk, int depth) override;

  void DebugDraw() override;
  void DrawPoly(const cBgS_PolyInfo& poly, const u8* color) override;
  void DrawBox() override;

  dBgW_CrrFunc mpCrrFunc;
  dBgW_RideCallBack mpRideCallBack;
  dBgW_ArrowStickCallBack mpArrowStickCallBack;
  u8 mMoveFlag;

  // Pushes the position along the wall's horizontal normal and records the hit.
  void positionWallCorrect(dBgS_Acch* acch, f32 invLen, const cM3dGPla& plane, cXyz* pos, f32 dist);
  bool RwgWallCorrect(dBgS_Acch* acch, u16 head);

 private:
  bool WallCorrectTri(dBgS_Acch* acch, int tri);
  void DrawTri(int polyIndex, u8 r, u8 g, u8 b, u8 a);
};

// Null when the data is null, allocation fails or the build fails; a failed object stays in the heap.
dBgW* dBgW_NewSet(void* bgd, u32 flags, Mtx* baseMtx);
// The same over a converted image of `size` bytes, checked first.
dBgW* dBgW_NewSet(void* bgd, u32 size, u32 flags, Mtx* baseMtx);
