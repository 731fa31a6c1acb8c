#include "m_Do/m_Do_controller_pad.h"

#include "JUtility/JUTGamePad.h"

interface_of_controller_pad mDoCPd_c::m_cpadInfo[4] = {};

void mDoCPd_c::recalibrate() {
  JUTGamePad::clearForReset();
  JUTGamePad::CRumble::setEnabled(0xF0000000);
}
