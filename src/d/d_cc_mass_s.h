#pragma once
// The mass-check manager: objects that cut or push through grass, asked point by point. Nothing is
// registered with it yet; the hit-check system clears it every step.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class dCcMassS_Mng {
 public:
  dCcMassS_Mng() { Ct(); }
  virtual ~dCcMassS_Mng() {}

  void Ct() {
    mCamFlag = 0;
    mCamResult = 0;
    Clear();
  }
  void Clear() {
    mMassObjCount = 0;
    mCheckFlag = 0;
    mCheckKind = 4;
  }

  // The camera's capsule for the next mass check, and the last check's result for it: bit 0x1 for any
  // crossing, 2 << kind for each crossed cylinder kind, and the top point of the crossed cylinders.
  void SetCam(const cXyz& start, const cXyz& end, f32 radius) {
    mCamStart = start;
    mCamEnd = end;
    mCamRadius = radius;
    mCamFlag = 1;
  }
  u8 GetResultCam() const { return mCamResult; }
  void GetCamTopPos(cXyz* out) const { *out = mCamTopPos; }

  cXyz mCamStart{};
  cXyz mCamEnd{};
  f32 mCamRadius = 0.0f;
  cXyz mCamTopPos{};
  s32 mMassObjCount;
  u8 mCheckFlag;
  u8 mCheckKind;
  u8 mCamFlag;
  u8 mCamResult;
};
