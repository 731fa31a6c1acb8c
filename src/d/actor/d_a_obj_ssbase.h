#pragma once
// The base of the shop goods on offer. It stands in for the shop objects: it answers its process id
// and keeps the sold-out mark.
#include "f_op/f_op_actor.h"
#include "narwick/types.h"

class daObj_SSBase_c : public fopAc_ac_c {
 public:
  u32 getProcessID() const { return id; }
  void setSoldOut() { mSoldOut = true; }
  bool isSoldOut() const { return mSoldOut; }

  bool mSoldOut;
};
