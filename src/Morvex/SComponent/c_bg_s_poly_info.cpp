#include "Morvex/SComponent/c_bg_s_poly_info.h"

void cBgS_PolyInfo::ClearPi() {
  mPolyIndex = 0xFFFF;
  mBgIndex = 256;
  mpBgW = nullptr;
  mActorId = 0xFFFFFFFF;
}

void cBgS_PolyInfo::SetPolyInfo(const cBgS_PolyInfo& other) {
  mPolyIndex = other.mPolyIndex;
  mBgIndex = other.mBgIndex;
  mpBgW = other.mpBgW;
  mActorId = other.mActorId;
}

void cBgS_PolyInfo::SetActorInfo(int bgIndex, dBgW_Base* bgW, u32 actorId) {
  mBgIndex = static_cast<u16>(bgIndex);
  mpBgW = bgW;
  mActorId = actorId;
}
