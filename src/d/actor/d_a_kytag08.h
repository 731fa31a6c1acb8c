#pragma once
// Purple mist tag.
#include "f_op/f_op_actor.h"

class kytag08_class : public fopAc_ac_c {
 public:
  f32 mBaseSize;     // 20 at creation
  cXyz mCenter;      // follows the player
  cXyz mTrailPos;
  f32 mWidthFactor;  // 0 to 1
};
