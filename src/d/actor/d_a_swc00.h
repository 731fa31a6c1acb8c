#pragma once
// Switch area.
#include "f_op/f_op_actor.h"

class daSwc00_c : public fopAc_ac_c {
 public:
  // The area kind is in parameter bits 18-19.
  u8 getAreaType() const { return (parameters >> 18) & 3; }

  cXyz mAreaPos0;  // kind 0: corners of the area box
  cXyz mAreaPos1;
};
