#pragma once
// Carried objects: the memory they keep across rooms of one stage series.
#include "narwick/types.h"

class daObjCarry_c {
 public:
  static void setSaveFlag() { mSaveFlag = true; }
  static void clrSaveFlag() { mSaveFlag = false; }
  static bool chkSaveFlag() { return mSaveFlag; }

 private:
  static bool mSaveFlag;
};
