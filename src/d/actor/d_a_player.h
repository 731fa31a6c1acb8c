#pragma once
// The player as other actors and the backgrounds see it.
#include "f_op/f_op_actor.h"
#include "narwick/types.h"

class daPy_py_c : public fopAc_ac_c {
 public:
  ~daPy_py_c() override {}

  // Whether the player is flying (carried through the air); the player actor answers for itself.
  virtual u32 checkPlayerFly() const { return 0; }
};
