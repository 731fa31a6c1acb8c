#pragma once
// The player actor.
#include "d/actor/d_a_player.h"

class daVodoz_c : public daPy_py_c {
 public:
  f32 getGroundY() const { return mGroundY; }

  f32 mGroundY;  // ground height below the player
};
