#pragma once
// The mass-check manager: objects that cut or push through grass, asked point by point. Nothing is
// registered with it yet; the hit-check system clears it every step.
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

  s32 mMassObjCount;
  u8 mCheckFlag;
  u8 mCheckKind;
  u8 mCamFlag;
  u8 mCamResult;
};
