#pragma once
// A scripted background for the registry tests: it answers set heights, crossings and captured
// triangles and records the calls it gets.
#include <string>
#include <vector>

#include "Morvex/SComponent/c_bg_s_gnd_chk.h"
#include "Morvex/SComponent/c_bg_s_lin_chk.h"
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_tri.h"
#include "d/d_bg_s_acch.h"
#include "d/d_bg_s_capt_poly.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_spl_grp_chk.h"
#include "d/d_bg_w_base.h"

namespace collision_test {

class TestBg : public dBgW_Base {
 public:
  explicit TestBg(std::string name = "bg") : mName(std::move(name)) {}

  // Scripted answers; a negative height or crossing means none.
  bool mMemoryError = false;
  bool mNotReady = false;
  bool mLock = false;
  bool mMoveBg = false;
  u32 mMoveFlag = 1;
  f32 mGroundY = -1.0f;  // the ground height under any point (when >= 0)
  bool mHasGround = false;
  bool mHasRoof = false;
  f32 mRoofY = 0.0f;
  bool mHasLineCross = false;
  cXyz mLineCross;  // where any line probe crosses this background
  bool mHasSurface = false;
  f32 mSurfaceY = 0.0f;
  std::vector<cM3dGTri> mTris;  // what capture and sphere probes see
  u32 mCode = 0;                // the value every polygon-code getter returns
  s32 mGrpRoom = 255;
  std::vector<std::string>* mLog = nullptr;
  std::string mName;

  void log(const std::string& what) const {
    if (mLog != nullptr) {
      mLog->push_back(mName + ":" + what);
    }
  }

  bool ChkMemoryError() override { return mMemoryError; }
  bool ChkNotReady() const override { return mNotReady; }
  bool ChkLock() const override { return mLock; }
  bool ChkMoveBg() const override { return mMoveBg; }
  u32 ChkMoveFlag() const override { return mMoveFlag; }
  cM3dGPla GetTriPla(const cBgS_PolyInfo&) const override {
    return mTris.empty() ? cM3dGPla() : static_cast<const cM3dGPla&>(mTris[0]);
  }
  bool GetTriPnt(const cBgS_PolyInfo&, cXyz* p0, cXyz* p1, cXyz* p2) const override {
    if (mTris.empty()) {
      return false;
    }
    *p0 = mTris[0].a;
    *p1 = mTris[0].b;
    *p2 = mTris[0].c;
    return true;
  }
  const cM3dGAab* GetBnd() const override { return &mBnd; }
  u32 GetGrpInf(const cBgS_PolyInfo&) const override { return mCode; }
  void OffMoveFlag() override {
    mMoveFlag = 0;
    log("OffMoveFlag");
  }
  void GetTopUnder(f32* top, f32* under) const override {
    *top = 0.0f;
    *under = 0.0f;
  }
  bool LineCheck(cBgS_LinChk* chk) override {
    log("LineCheck");
    if (!mHasLineCross) {
      return false;
    }
    // Only a crossing nearer than the current end counts; the end moves to it.
    const cXyz& s = chk->mLin.start;
    const cXyz& e = chk->mLin.end;
    const f32 toEnd = (e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y) + (e.z - s.z) * (e.z - s.z);
    const cXyz d = mLineCross - s;
    if (d.abs2() >= toEnd) {
      return false;
    }
    chk->mLin.end = mLineCross;
    chk->SetPolyIndex(7);
    return true;
  }
  bool GroundCross(cBgS_GndChk* chk) override {
    log("GroundCross");
    if (!mHasGround || mGroundY <= chk->GetNowY() || mGroundY >= chk->GetPointP().y) {
      return false;
    }
    chk->SetNowY(mGroundY);
    chk->SetPolyIndex(3);
    return true;
  }
  void ShdwDraw(cBgS_ShdwDraw*) override { log("ShdwDraw"); }
  void CaptPoly(dBgS_CaptPoly& chk) override {
    log("CaptPoly");
    for (cM3dGTri& tri : mTris) {
      cBgD_Vtx_t vtx[3] = {{tri.a.x, tri.a.y, tri.a.z}, {tri.b.x, tri.b.y, tri.b.z}, {tri.c.x, tri.c.y, tri.c.z}};
      if (chk.mCallback != nullptr) {
        chk.mCallback(&chk, vtx, 0, 1, 2, &tri);
      }
    }
  }
  bool WallCorrect(dBgS_Acch* acch) override {
    log("WallCorrect@" + std::to_string(acch->mNowBgIndex));
    return false;
  }
  bool WallCorrectSort(dBgS_Acch* acch) override {
    log("WallCorrectSort@" + std::to_string(acch->mNowBgIndex));
    return false;
  }
  bool RoofChk(dBgS_RoofChk* chk) override {
    if (!mHasRoof || mRoofY >= chk->GetNowY() || mRoofY <= chk->GetPosP().y) {
      return false;
    }
    chk->SetNowY(mRoofY);
    return true;
  }
  bool SplGrpChk(dBgS_SplGrpChk* chk) override {
    log("SplGrpChk");
    if (!mHasSurface || mSurfaceY <= chk->GetHeight()) {
      return false;
    }
    chk->SetHeight(mSurfaceY);
    return true;
  }
  bool SphChk(dBgS_SphChk*, void*) override { return !mTris.empty(); }
  s32 GetGrpRoomIndex(const cBgS_PolyInfo&) const override { return mGrpRoom; }
  s32 GetExitId(const cBgS_PolyInfo&) override { return static_cast<s32>(mCode); }
  s32 GetPolyColor(const cBgS_PolyInfo&) override { return static_cast<s32>(mCode); }
  bool GetHorseNoEntry(const cBgS_PolyInfo&) override { return mCode != 0; }
  int GetSpecialCode(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  int GetSpecialCode(int) override { return static_cast<int>(mCode); }
  int GetMagnetCode(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  int GetMonkeyBarsCode(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  u32 GetUnderwaterRoofCode(int) override { return mCode; }
  s32 GetWallCode(const cBgS_PolyInfo&) override { return static_cast<s32>(mCode); }
  int GetPolyAtt0(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  int GetPolyAtt1(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  int GetGroundCode(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  u32 GetIronBallThrough(int) override { return mCode; }
  u32 GetAttackThrough(int) override { return mCode; }
  u32 GetCamMoveBG(const cBgS_PolyInfo&) override { return mCode; }
  u32 GetRoomCamId(const cBgS_PolyInfo&) override { return mCode; }
  u32 GetRoomPathId(const cBgS_PolyInfo&) override { return mCode; }
  u32 GetRoomPathPntNo(const cBgS_PolyInfo&) override { return mCode; }
  u8 GetPolyGrpRoomInfId(const cBgS_PolyInfo&) override { return static_cast<u8>(mCode); }
  int GetGrpSoundId(const cBgS_PolyInfo&) override { return static_cast<int>(mCode); }
  u32 GetPolyHSStick(int) override { return mCode; }
  void CrrPos(const cBgS_PolyInfo&, void*, bool, cXyz*, csXyz*, csXyz*) override {}
  void TransPos(const cBgS_PolyInfo&, void*, bool, cXyz*, csXyz*, csXyz*) override {}
  void MatrixCrrPos(const cBgS_PolyInfo&, void*, bool, cXyz*, csXyz*, csXyz*) override {}
  void CallRideCallBack(fopAc_ac_c*, fopAc_ac_c*) override { log("Ride"); }
  void CallArrowStickCallBack(fopAc_ac_c*, fopAc_ac_c*, cXyz&) override { log("ArrowStick"); }

  cM3dGAab mBnd;
};

}  // namespace collision_test
