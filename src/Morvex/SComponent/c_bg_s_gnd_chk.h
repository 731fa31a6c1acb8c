#pragma once
// Ground probe: the highest accepted polygon strictly below a point.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_xyz.h"

class cBgS_GndChk : public cBgS_Chk, public cBgS_PolyInfo {
 public:
  // Steep polygons (normal y from 0.014 up to below 0.5) count as ground too.
  static constexpr u32 GND_FLAG_WALL = 2;

  cBgS_GndChk() : mPos(0.0f, 0.0f, 0.0f), mFlag(GND_FLAG_WALL), mNowY(0.0f), mWallPreChk(0) {}
  ~cBgS_GndChk() override {}

  void SetPos(const cXyz& pos) { mPos = pos; }
  void SetPos(const Vec& pos) { mPos = pos; }
  void PreCheck() { mWallPreChk = mFlag & GND_FLAG_WALL; }
  const cXyz& GetPointP() const { return mPos; }
  f32 GetNowY() const { return mNowY; }
  void SetNowY(f32 y) { mNowY = y; }
  void OffWall() { mFlag &= ~GND_FLAG_WALL; }
  void OnWall() { mFlag |= GND_FLAG_WALL; }

  cXyz mPos;
  u32 mFlag;
  f32 mNowY;
  u32 mWallPreChk;
};
