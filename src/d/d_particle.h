#pragma once
// The particle control of the game.
#include "narwick/types.h"

class dPa_control_c {
 public:
  u32 mSceneCount = 0;
};
