#include "d/d_bright_check.h"

u8 dBrightCheck_c::sStepsToConfirm = 1;

void dBrightCheck_c::_move() {
  if (mMode != 1) {
    return;
  }
  if (++mSteps >= sStepsToConfirm) {
    mMode = 0;
    mDone = 1;
  }
}
