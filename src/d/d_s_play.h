#pragma once
// The play scene's pause counter: a request freezes the game for that many steps.
#include "narwick/types.h"

class dScnPly_c {
 public:
  // Requests a pause of that many steps for the next step; none under the no-hit-stun setting.
  static void setPauseTimer(s8 steps);
  // A pending request becomes the timer; otherwise the timer counts down toward 0. The new timer.
  static s8 calcPauseTimer();

  static s8 pauseTimer;
  static s8 nextPauseTimer;
};
