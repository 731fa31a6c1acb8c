#include <gtest/gtest.h>

#include "JUtility/JUTGamePad.h"

TEST(JUTGamePadRumble, EnableMaskKeepsOnlyThePortBits) {
  JUTGamePad::CRumble::setEnabled(0xFFFFFFFF);
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0xF0000000u);
  JUTGamePad::CRumble::setEnabled(0x40000000);
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0x40000000u);
}

TEST(JUTGamePadReset, ClearForResetDisablesRumbleAndRecalibrates) {
  JUTGamePad::CRumble::setEnabled(0xF0000000);
  JUTGamePad::sSuppressPadReset = 0x80000000;
  JUTGamePad::clearForReset();
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0u);
  EXPECT_TRUE(JUTGamePad::recalibrate(0xF0000000));
  JUTGamePad::sSuppressPadReset = 0;
}
