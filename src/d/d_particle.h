#pragma once
// The particle control of the game.
#include "narwick/types.h"

class dPa_control_c {
 public:
  u32 mSceneCount = 0;

  // Bit 0: the process manager skips one deletion pass (and clears the bit).
  static u8 mStatus;
};
