#include "JUtility/JUTGamePad.h"

#include "narwick/pad.h"

bool JUTGamePad::C3ButtonReset::sResetSwitchPushing = false;
bool JUTGamePad::C3ButtonReset::sResetOccurred = false;
u32 JUTGamePad::CRumble::mEnabled = 0;
u32 JUTGamePad::sSuppressPadReset = 0;

void JUTGamePad::CRumble::setEnabled(u32 mask) { mEnabled = mask & 0xF0000000; }

bool JUTGamePad::recalibrate(u32 mask) {
  mask &= ~(sSuppressPadReset & 0xF0000000);
  return PADRecalibrate(mask) != 0;
}

void JUTGamePad::clearForReset() {
  CRumble::setEnabled(0);
  recalibrate(0xF0000000);
}
