#pragma once
// The player actor.
#include "f_op/f_op_actor.h"

class daVodoz_c : public fopAc_ac_c {
 public:
  f32 getGroundY() const { return mGroundY; }

  f32 mGroundY;  // ground height below the player
};
