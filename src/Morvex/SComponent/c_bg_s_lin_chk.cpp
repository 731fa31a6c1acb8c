#include "Morvex/SComponent/c_bg_s_lin_chk.h"

void cBgS_LinChk::ct() {
  const cXyz zero(0.0f, 0.0f, 0.0f);
  mLin.SetStartEnd(zero, zero);
  mEndOrg = zero;
  mActorPid = 0xFFFFFFFF;
  mStts = 0;
  mFrontFlag = true;
  mBackFlag = false;
}

void cBgS_LinChk::Set2(const cXyz* start, const cXyz* end, u32 pid) {
  mLin.SetStartEnd(*start, *end);
  mEndOrg = *end;
  mActorPid = pid;
  ClrHit();
  ClearPi();
}

void cBgS_LinChk::PreCalc() {
  mPreWallChk = (mStts & LIN_NONE_WALL) == 0;
  mPreGndChk = (mStts & LIN_NONE_GND) == 0;
  mPreRoofChk = (mStts & LIN_NONE_ROOF) == 0;
}
