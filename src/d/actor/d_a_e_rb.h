#pragma once
// Burrowing enemy and its spawner.
#include "f_op/f_op_actor.h"

class e_rb_class : public fopAc_ac_c {
 public:
  u8 mSpawnerMode;  // 0: a spawner, which creates the individual enemies
  u8 mRange0;       // spawners: parameter bits 16-23 (10 for 0 or 255), in units of 100
  u8 mRange1;       // spawners: parameter bits 24-31 (15 for 0 or 255), in units of 100
};
