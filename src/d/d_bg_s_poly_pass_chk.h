#pragma once
// The pass flags of a probe: polygons carrying the matching through-attribute are passed.
#include "Morvex/SComponent/c_bg_s_chk.h"

class dBgS_PolyPassChk : public cBgS_PolyPassChk {
 public:
  ~dBgS_PolyPassChk() override {}

  void SetObj() { mObj = true; }
  void ClrObj() { mObj = false; }
  void SetCam() { mCam = true; }
  void ClrCam() { mCam = false; }
  void SetVoru() { mVoru = true; }
  void ClrVoru() { mVoru = false; }
  void SetArrow() { mArrow = true; }
  void SetBomb() { mBomb = true; }
  void ClrBomb() { mBomb = false; }
  void SetBoomerang() { mBoomerang = true; }
  void SetRope() { mRope = true; }
  void SetUnderwaterRoof() { mUnderwaterRoof = true; }
  void SetHorse() { mHorse = true; }
  void SetStatue() { mStatue = true; }
  void ClrStatue() { mStatue = false; }
  void SetIronBall() { mIronBall = true; }
  void ClrIronBall() { mIronBall = false; }
  void SetPassChkInfo(const dBgS_PolyPassChk& other);
  // Whether horse walls (wall codes 8 and 9) are passed.
  bool ChkNoHorse() const;

  bool mObj = false;
  bool mCam = false;
  bool mVoru = false;
  bool mArrow = false;
  bool mBomb = false;
  bool mBoomerang = false;
  bool mRope = false;
  bool mUnderwaterRoof = false;
  bool mHorse = false;
  bool mStatue = false;
  bool mIronBall = false;
};
