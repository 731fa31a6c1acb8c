#pragma once
// Event tag.
#include "f_op/f_op_actor.h"

class daTag_Event_c : public fopAc_ac_c {
 public:
  // 0: a cylinder area; otherwise a box area.
  u16 getAreaType() const { return static_cast<u16>(home.angle.x) & 0x8000; }
};
