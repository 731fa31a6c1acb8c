#include <gtest/gtest.h>

#include "JUtility/JUTGamePad.h"
#include "Morvex/SComponent/c_API_controller_pad.h"

TEST(mDoCPd, RecalibrateLeavesRumbleEnabledOnEveryPort) {
  JUTGamePad::CRumble::setEnabled(0);
  cAPICPad_recalibrate();
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0xF0000000u);
}
