#pragma once
// Scene exit (load zone).
#include "f_op/f_op_actor.h"
#include "narwick/mtx.h"

class daScex_c : public fopAc_ac_c {
 public:
  // Inverse of the translation to the exit's position and the turn about y by its shape angle.
  Mtx mMatrix;
};
