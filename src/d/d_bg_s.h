#pragma once
// The background registry of the game: registration with an owner, the game's queries, wall
// correction, polygon codes, the moving-background steps and the collision viewer. It sits by value
// in the play state, so this header stays lean.
#include "Morvex/SComponent/c_bg_s.h"
#include "narwick/types.h"

class cBgS_PolyInfo;
class dBgS_Acch;
class dBgS_CaptPoly;
class dBgS_RoofChk;
class dBgS_SphChk;
class dBgS_SplGrpChk;
struct csXyz;
struct cXyz;

// Developer switches; all off, and nothing in the game sets them.
struct dBgS_HIO {
  bool mCaptPolyOff = false;
  bool mPolyDraw = false;
};

class dBgS : public cBgS {
 public:
  dBgS() {}
  ~dBgS() override {}
  void Ct() override;
  void Dt() override;

  // True on failure. A moving background registered with an owner takes the owner's room and turn.
  bool Regist(dBgW_Base* bgW, fopAc_ac_c* actor);
  void ChkDeleteActorRegist(fopAc_ac_c*) {}

  f32 RoofChk(dBgS_RoofChk* chk);
  bool SplGrpChk(dBgS_SplGrpChk* chk);
  bool SphChk(dBgS_SphChk* chk, void* user);
  void CaptPoly(dBgS_CaptPoly& chk);
  bool WallCorrect(dBgS_Acch* acch);
  bool WallCorrectSort(dBgS_Acch* acch);

  // -1 when the reference is unset or its slot changed since the query.
  int GetRoomId(const cBgS_PolyInfo& poly) const;
  bool ChkMoveBG(const cBgS_PolyInfo& poly) const;
  bool ChkMoveBG_NoDABg(const cBgS_PolyInfo& poly) const;

  s32 GetExitId(const cBgS_PolyInfo& poly);
  s32 GetPolyColor(const cBgS_PolyInfo& poly);
  bool GetHorseNoEntry(const cBgS_PolyInfo& poly);
  int GetSpecialCode(const cBgS_PolyInfo& poly);
  int GetMagnetCode(const cBgS_PolyInfo& poly);
  int GetMonkeyBarsCode(const cBgS_PolyInfo& poly);
  u32 GetUnderwaterRoofCode(const cBgS_PolyInfo& poly);
  s32 GetWallCode(const cBgS_PolyInfo& poly);
  int GetPolyAtt0(const cBgS_PolyInfo& poly);
  int GetPolyAtt1(const cBgS_PolyInfo& poly);
  int GetGroundCode(const cBgS_PolyInfo& poly);
  u32 GetCamMoveBG(const cBgS_PolyInfo& poly);
  u32 GetRoomCamId(const cBgS_PolyInfo& poly);
  u32 GetRoomPathId(const cBgS_PolyInfo& poly);
  u32 GetRoomPathPntNo(const cBgS_PolyInfo& poly);
  int GetGrpSoundId(const cBgS_PolyInfo& poly);
  bool GetPolyAttackThrough(const cBgS_PolyInfo& poly);
  u32 ChkPolyHSStick(const cBgS_PolyInfo& poly);

  void RideCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* rider);
  // Carries a position with the moving background of the polygon; nothing moves backgrounds yet.
  void MoveBgCrrPos(const cBgS_PolyInfo&, bool, cXyz*, csXyz*, csXyz*, bool, bool) {}
  void ArrowStickCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* arrow, cXyz& pos);
  fopAc_ac_c* PushPullCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* pusher, s16 angle, int label);

  // Per step, from the play scene's draw step.
  void ClrMoveFlag();
  void Move();
  // The collision viewer.
  void Draw();
  void DrawPoly(const cBgS_PolyInfo& poly, const u8* color);
  void DebugDrawPoly(dBgW_Base* bgW);

  dBgS_HIO mHIO;
};

bool dBgS_CheckBWallPoly(const cBgS_PolyInfo& poly);
bool dBgS_CheckBGroundPoly(const cBgS_PolyInfo& poly);
bool dBgS_CheckBRoofPoly(const cBgS_PolyInfo& poly);
f32 dBgS_GetNY(const cBgS_PolyInfo& poly);
