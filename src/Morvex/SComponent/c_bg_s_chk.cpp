#include "Morvex/SComponent/c_bg_s_chk.h"

void cBgS_Chk::SetExtChk(const cBgS_Chk& other) {
  mPolyPassChk = other.mPolyPassChk;
  mGrpPassChk = other.mGrpPassChk;
  mActorPid = other.mActorPid;
  mSameActorChk = other.mSameActorChk;
}

bool cBgS_Chk::ChkSameActorPid(u32 pid) const {
  if (pid == 0xFFFFFFFF || mActorPid == 0xFFFFFFFF) {
    return false;
  }
  return pid == mActorPid && mSameActorChk;
}
