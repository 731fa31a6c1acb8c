#include "d/d_bg_s_poly_pass_chk.h"

void dBgS_PolyPassChk::SetPassChkInfo(const dBgS_PolyPassChk& other) {
  mObj = other.mObj;
  mCam = other.mCam;
  mVoru = other.mVoru;
  mArrow = other.mArrow;
  mBomb = other.mBomb;
  mBoomerang = other.mBoomerang;
  mRope = other.mRope;
  mUnderwaterRoof = other.mUnderwaterRoof;
  mHorse = other.mHorse;
  mStatue = other.mStatue;
  mIronBall = other.mIronBall;
}

bool dBgS_PolyPassChk::ChkNoHorse() const {
  if (mObj || mCam || mVoru || mArrow || mBomb || mBoomerang || mRope || mUnderwaterRoof) {
    return true;
  }
  return !mHorse;
}
