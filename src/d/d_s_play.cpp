#include "d/d_s_play.h"

#include "vesk/settings/settings.hpp"

s8 dScnPly_c::pauseTimer = 0;
s8 dScnPly_c::nextPauseTimer = 0;

void dScnPly_c::setPauseTimer(s8 steps) { nextPauseTimer = vesk::getSettings().game.noHitStun.getValue() ? 0 : steps; }

s8 dScnPly_c::calcPauseTimer() {
  if (nextPauseTimer != 0) {
    pauseTimer = nextPauseTimer;
    nextPauseTimer = 0;
  } else if (pauseTimer > 0) {
    --pauseTimer;
  }
  return pauseTimer;
}
