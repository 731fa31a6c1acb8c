#pragma once
// The actor background correction record: what the registry's wall correction passes use of it.
#include "Morvex/SComponent/c_bg_s_chk.h"
#include "narwick/types.h"

class dBgW_Base;

// A probe itself: the registry skips backgrounds owned by the corrected actor.
class dBgS_Acch : public cBgS_Chk {
 public:
  enum {
    ACCH_ROOF_NONE = 0x8,
    ACCH_MOVE_BG_ONLY = 0x100000,
  };

  ~dBgS_Acch() override {}

  // Every wall circle's squared radius.
  void CalcWallRR() {}
  // The circles and the move of this step follow the position.
  void CalcMovePosWork() {}
  // Names the background that corrects walls now.
  void SetNowActorInfo(int bgIndex, void* bgActor, u32 pid) {
    mNowBgIndex = bgIndex;
    mpNowBgActor = bgActor;
    mNowBgPid = pid;
  }
  bool ChkMoveBGOnly() const { return (mFlags & ACCH_MOVE_BG_ONLY) != 0; }
  void SetMoveBGOnly() { mFlags |= ACCH_MOVE_BG_ONLY; }
  void ClrMoveBGOnly() { mFlags &= ~static_cast<u32>(ACCH_MOVE_BG_ONLY); }

  u32 mFlags = ACCH_ROOF_NONE;
  s32 mNowBgIndex = 256;
  void* mpNowBgActor = nullptr;
  u32 mNowBgPid = 0xFFFFFFFF;
};
