#pragma once
// Surface probe of water and lava groups: the highest upward surface in a column.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_bg_s_chk.h"

class dBgS_SplGrpChk : public cBgS_PolyInfo, public cBgS_Chk, public dBgS_Chk {
 public:
  enum {
    SPL_FOUND = 1,
    SPL_IN = 2,
    SPL_MOVE_BG_ONLY = 4,
  };

  dBgS_SplGrpChk() : mGndPos(0.0f, 0.0f, 0.0f), mRoof(1e9f), mHeight(0.0f), mFlags(0) {
    Bind(this);
    OffNormalGrp();
  }
  ~dBgS_SplGrpChk() override {}

  void Set(const cXyz& pos, f32 roof) {
    mGndPos = pos;
    mRoof = roof;
  }
  void Init() {
    mFlags &= ~(SPL_FOUND | SPL_IN);
    mHeight = mGndPos.y;
    ClearPi();
  }
  void OnFind() { mFlags |= SPL_FOUND; }
  bool ChkFind() const { return (mFlags & SPL_FOUND) != 0; }
  void OnMoveBGOnly() { mFlags |= SPL_MOVE_BG_ONLY; }
  void OffMoveBGOnly() { mFlags &= ~SPL_MOVE_BG_ONLY; }
  bool ChkMoveBGOnly() const { return (mFlags & SPL_MOVE_BG_ONLY) != 0; }
  f32 GetHeight() const { return mHeight; }
  void SetHeight(f32 height) { mHeight = height; }

  cXyz mGndPos;
  f32 mRoof;
  f32 mHeight;
  u8 mFlags;
};
