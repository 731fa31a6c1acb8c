#pragma once
// The shop sequence of shopkeepers. Only what message flows ask of a shop so far: its flags, the cursor
// value a flow gives it and its sold-out flag.
#include "f_op/f_op_actor.h"
#include "narwick/types.h"

class dShopSystem_c : public fopAc_ac_c {
 public:
  ~dShopSystem_c() override {}

  // Whether the shop has the flag; the shop sequence sets none yet.
  static bool isFlag(fopAc_ac_c* actor, int flag);
  void setSoldOutFlag() { mSoldOutFlag = 1; }
  void setCursorValue(u32 value) { mCursorValue = value; }

  u32 mCursorValue = 0;
  u8 mSoldOutFlag = 0;
};
