#pragma once
// Line probe: the nearest accepted crossing of a segment; the segment's end moves to each hit.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_m3d_g_lin.h"

class cBgS_LinChk : public cBgS_Chk, public cBgS_PolyInfo {
 public:
  static constexpr u32 LIN_HIT = 0x10;
  static constexpr u32 LIN_NONE_ROOF = 0x20000000;
  static constexpr u32 LIN_NONE_WALL = 0x40000000;
  static constexpr u32 LIN_NONE_GND = 0x80000000;

  cBgS_LinChk() : mPreWallChk(false), mPreGndChk(false), mPreRoofChk(false) { ct(); }
  ~cBgS_LinChk() override {}

  void ct();
  void Set2(const cXyz* start, const cXyz* end, u32 pid);
  void PreCalc();
  void ClrHit() { mStts &= ~LIN_HIT; }
  void SetHit() { mStts |= LIN_HIT; }
  u32 ChkHit() const { return mStts & LIN_HIT; }
  cM3dGLin* GetLinP() { return &mLin; }
  const cXyz& GetCross() const { return mLin.end; }

  cM3dGLin mLin;
  cXyz mEndOrg;
  u32 mStts;
  bool mPreWallChk;
  bool mPreGndChk;
  bool mPreRoofChk;
  bool mFrontFlag;
  bool mBackFlag;
};
