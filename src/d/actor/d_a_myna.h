#pragma once
// The mynah shopkeeper. It stands in for the creature: it keeps the actor linked to it.
#include "f_op/f_op_actor.h"

class daMyna_c : public fopAc_ac_c {
 public:
  fopAc_ac_c* mLinkedActor;
};
