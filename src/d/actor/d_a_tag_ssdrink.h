#pragma once
// The drink tag of a shop. It stands in for the tag: it keeps the sold-out mark of its drink.
#include "f_op/f_op_actor.h"

class daTag_SSDrink_c : public fopAc_ac_c {
 public:
  void setSoldOut() { mSoldOut = true; }
  bool isSoldOut() const { return mSoldOut; }

  bool mSoldOut;
};
