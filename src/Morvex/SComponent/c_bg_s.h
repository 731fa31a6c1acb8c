#pragma once
// The background collision system's base: its table of registered backgrounds.
#include "narwick/types.h"

class cBgW;
class fopAc_ac_c;

// One slot of the background table: the registered background and the actor that owns it.
class cBgS_ChkElm {
 public:
  cBgS_ChkElm() { Init(); }
  void Init() {
    mBgW = nullptr;
    mUsed = false;
    mActorId = 0xFFFFFFFF;
    mActor = nullptr;
  }
  bool ChkUsed() const { return mUsed; }

  cBgW* mBgW;
  bool mUsed;
  u32 mActorId;
  fopAc_ac_c* mActor;
};

class cBgS {
 public:
  static constexpr int BG_MAX = 256;

  cBgS_ChkElm mChkElm[BG_MAX];
};
