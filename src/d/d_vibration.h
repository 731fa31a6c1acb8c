#pragma once
// Camera shake and pad rumble.
#include "narwick/types.h"

class dVibration_c {
 public:
  s32 mShockFrame = 0;
};
