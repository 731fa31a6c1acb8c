#include "d/d_bg_w_base.h"

void dBgW_Base::ClrDBgWBase() {
  mPriority = 2;
  mRoomId = 255;
  mCarryFlags = 0;
  mOldShapeAngleY = 0;
  mDiffShapeAngleY = 0;
  mpPushPullCallBack = nullptr;
  mPushPullOk = 1;
}

void dBgW_Base::CalcDiffShapeAngleY(s16 angle) {
  mDiffShapeAngleY = static_cast<s16>(static_cast<u16>(angle) - static_cast<u16>(mOldShapeAngleY));
  mOldShapeAngleY = angle;
}
