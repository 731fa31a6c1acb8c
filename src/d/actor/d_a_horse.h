#pragma once
// The horse, as far as the backgrounds see it: the special-wall test reached through a member-function
// pointer set at creation.
#include "Morvex/SComponent/c_xyz.h"
#include "f_op/f_op_actor.h"

class daHorse_c : public fopAc_ac_c {
 public:
  typedef bool (daHorse_c::*SpecialWallHitFn)(const cXyz* normal);

  // Whether a special wall (wall code 9) stops the horse now; the horse's own steps decide later.
  bool checkSpecialWallHitSubstance(const cXyz*) { return true; }

  SpecialWallHitFn m_checkSpecialWallHit = &daHorse_c::checkSpecialWallHitSubstance;
};
