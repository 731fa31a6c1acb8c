#include <gtest/gtest.h>

#include <vector>

#include "JUtility/JUTGamePad.h"

namespace {

// Every test starts from cleared port tables, ports without controllers and no reset latched.
class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int port = 0; port < 4; ++port) {
      JUTGamePad::mPadStatus[port] = PADStatus{};
      JUTGamePad::mPadStatus[port].err = PAD_ERR_NO_CONTROLLER;
      JUTGamePad::mPadButton[port].clear();
      JUTGamePad::mPadMStick[port].clear();
      JUTGamePad::mPadSStick[port].clear();
      JUTGamePad::CRumble::mStatus[port] = 0;
    }
    JUTGamePad::sClampMode = 0;  // the records below reach the sticks as written
    JUTGamePad::C3ButtonReset::sResetOccurred = false;
    JUTGamePad::C3ButtonReset::sResetSwitchPushing = false;
    JUTGamePad::C3ButtonReset::sCallback = &Pad::onReset;
    resets.clear();
  }
  void TearDown() override {
    JUTGamePad::sClampMode = 1;
    JUTGamePad::C3ButtonReset::sCallback = nullptr;
    JUTGamePad::CRumble::mEnabled = 0xF0000000;
  }

  static void press(int port, u16 buttons, s8 x = 0, s8 y = 0) {
    PADStatus& s = JUTGamePad::mPadStatus[port];
    s = PADStatus{};
    s.err = PAD_ERR_NONE;
    s.button = buttons;
    s.stickX = x;
    s.stickY = y;
  }
  static void onReset(int port, void*) { resets.push_back(port); }
  static inline std::vector<int> resets;
};

}  // namespace

TEST_F(Pad, ButtonEdgesAndRepeatFollowTheTrigger) {
  JUTGamePad pad(JUTGamePad::EPort1);
  press(0, PAD_BUTTON_A);
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mHold, u32{PAD_BUTTON_A});
  EXPECT_EQ(pad.mButton.mTrigger, u32{PAD_BUTTON_A});
  EXPECT_EQ(pad.mButton.mRepeat, pad.mButton.mTrigger);
  press(0, PAD_BUTTON_A | PAD_BUTTON_B);
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mTrigger, u32{PAD_BUTTON_B});
  EXPECT_EQ(pad.mButton.mRelease, 0u);
  press(0, PAD_BUTTON_B);
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mTrigger, 0u);
  EXPECT_EQ(pad.mButton.mRelease, u32{PAD_BUTTON_A});
}

TEST_F(Pad, TransientErrorKeepsTheHeldStateWithoutEdges) {
  JUTGamePad pad(JUTGamePad::EPort1);
  press(0, PAD_BUTTON_Y, 40, 0);
  JUTGamePad::updatePorts();
  JUTGamePad::mPadStatus[0].err = -3;
  JUTGamePad::mPadStatus[0].button = 0;
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mHold, u32{PAD_BUTTON_Y} | 0x02000000u);
  EXPECT_EQ(pad.mButton.mTrigger, 0u);
  EXPECT_EQ(pad.mButton.mRelease, 0u);
  EXPECT_EQ(pad.mErrorStatus, -3);
}

TEST_F(Pad, MissingControllerCentresTheSticksAndClearsTheAnalogValues) {
  JUTGamePad pad(JUTGamePad::EPort1);
  press(0, PAD_BUTTON_A, 60, 60);
  JUTGamePad::mPadStatus[0].triggerL = 225;
  JUTGamePad::mPadStatus[0].triggerR = 75;
  JUTGamePad::updatePorts();
  EXPECT_FLOAT_EQ(pad.mButton.mAnalogLf, 1.5f);  // not clamped
  EXPECT_FLOAT_EQ(pad.mButton.mAnalogRf, 0.5f);
  JUTGamePad::mPadStatus[0] = PADStatus{};
  JUTGamePad::mPadStatus[0].err = PAD_ERR_NO_CONTROLLER;
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mHold, 0u);
  EXPECT_EQ(pad.mButton.mRelease, u32{PAD_BUTTON_A} | 0x0A000000u);
  EXPECT_EQ(pad.mButton.mAnalogL, 0);
  EXPECT_FLOAT_EQ(pad.mButton.mAnalogLf, 0.0f);
  EXPECT_FLOAT_EQ(pad.mMainStick.mValue, 0.0f);
}

struct StickCase {
  int clampMode;
  JUTGamePad::EWhichStick which;
  s8 x, y;
  f32 posX, value;
  s16 angle;
  u32 bits;
};

class StickTable : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickTable, PositionValueAngleAndDirection) {
  const StickCase& c = GetParam();
  JUTGamePad::sClampMode = c.clampMode;
  JUTGamePad::CStick stick;
  stick.mAngle = 0x1234;
  const u32 bits = stick.update(c.x, c.y, JUTGamePad::EStickModeClamped, c.which, 0);
  JUTGamePad::sClampMode = 1;
  EXPECT_FLOAT_EQ(stick.mPosX, c.posX);
  EXPECT_FLOAT_EQ(stick.mValue, c.value);
  EXPECT_EQ(stick.mAngle, c.angle);
  EXPECT_EQ(bits, c.bits);
  EXPECT_EQ(stick.mRawX, c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, StickTable,
    ::testing::Values(StickCase{1, JUTGamePad::EMainStick, 54, 0, 1.0f, 1.0f, 0x4000, 0x2},
                      StickCase{1, JUTGamePad::EMainStick, -54, 0, -1.0f, 1.0f, static_cast<s16>(0xC000), 0x1},
                      StickCase{1, JUTGamePad::EMainStick, 0, 0, 0.0f, 0.0f, 0x1234, 0x0},  // keeps the angle
                      StickCase{1, JUTGamePad::EMainStick, 0, -54, 0.0f, 1.0f, 0, 0x4},
                      StickCase{1, JUTGamePad::EMainStick, 0, 54, 0.0f, 1.0f, -32768, 0x8},
                      StickCase{1, JUTGamePad::ESubStick, 84, 0, 1.0f, 1.0f, 0x4000, 0x2},  // clamped to 1
                      StickCase{2, JUTGamePad::EMainStick, 19, 0, 0.5f, 0.5f, 0x4000, 0x2},
                      StickCase{0, JUTGamePad::ESubStick, 57, 0, 1.0f, 1.0f, 0x4000, 0x2}));

TEST(PadStick, DirectionBitsHaveHysteresis) {
  JUTGamePad::CStick stick;
  stick.mPosY = 0.0f;
  stick.mPosX = 0.6f;
  u32 bits = stick.getButton(0);
  EXPECT_EQ(bits, 0x2u);
  stick.mPosX = 0.3f;
  bits = stick.getButton(bits);
  EXPECT_EQ(bits, 0x2u);
  EXPECT_EQ(stick.getButton(0), 0x0u);  // between the points without a previous bit
  stick.mPosX = 0.2f;
  EXPECT_EQ(stick.getButton(bits), 0x0u);
}

TEST_F(Pad, StickBitsJoinTheHeldButtons) {
  JUTGamePad pad(JUTGamePad::EPort1);
  press(0, 0, -54, 54);
  JUTGamePad::mPadStatus[0].substickX = 42;
  JUTGamePad::updatePorts();
  EXPECT_EQ(pad.mButton.mHold, 0x01000000u | 0x08000000u | 0x00020000u);
  EXPECT_EQ(pad.mMainStick.mAngle, static_cast<s16>(-24576));  // up and left
}

TEST(PadRepeat, DelayAndRateAndAZeroRate) {
  struct Case {
    u32 rate;
    std::vector<u32> expected;
  };
  for (const Case& c : {Case{2, {0x100, 0, 0, 0x100, 0, 0x100, 0}}, Case{0, {0x100, 0, 0, 0x100, 0x100, 0x100, 0x100}}}) {
    JUTGamePad::CButton button;
    button.setRepeat(0x100, 3, c.rate);
    PADStatus status{};
    status.button = 0x100;
    std::vector<u32> got;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      button.update(&status, 0);
      got.push_back(button.mRepeat);
    }
    EXPECT_EQ(got, c.expected) << "rate " << c.rate;
  }
}

TEST(PadRepeat, MaskedButtonsLeaveTheTriggerCopy) {
  JUTGamePad::CButton button;
  button.setRepeat(0x100, 0, 4);  // a mask without a delay still holds its bits back
  PADStatus status{};
  status.button = 0x300;
  button.update(&status, 0);
  EXPECT_EQ(button.mTrigger, 0x300u);
  EXPECT_EQ(button.mRepeat, 0x200u);
}

TEST_F(Pad, ThreeButtonResetFiresAtTheSixteenthUpdateOnce) {
  JUTGamePad pad(JUTGamePad::EPort1);
  const u16 combo = PAD_BUTTON_START | PAD_BUTTON_X | PAD_BUTTON_B;
  for (int i = 0; i < 15; ++i) {
    press(0, combo);
    JUTGamePad::updatePorts();
    EXPECT_TRUE(pad.mResetHeld);
  }
  EXPECT_TRUE(resets.empty());
  JUTGamePad::updatePorts();
  ASSERT_EQ(resets, std::vector<int>{0});
  EXPECT_EQ(JUTGamePad::C3ButtonReset::sResetOccurredPort, 0);
  for (int i = 0; i < 20; ++i) JUTGamePad::updatePorts();
  EXPECT_EQ(resets.size(), 1u);
}

TEST_F(Pad, ResetComboWithAnotherButtonDoesNothing) {
  JUTGamePad pad(JUTGamePad::EPort1);
  for (int i = 0; i < 20; ++i) {
    press(0, PAD_BUTTON_START | PAD_BUTTON_X | PAD_BUTTON_B | PAD_BUTTON_A);
    JUTGamePad::updatePorts();
  }
  EXPECT_FALSE(pad.mResetHeld);
  EXPECT_TRUE(resets.empty());
}

TEST_F(Pad, ResetSwitchFromTheHostResetsWithPortMinusOne) {
  JUTGamePad::C3ButtonReset::sResetSwitchPushing = true;
  JUTGamePad::updatePorts();
  EXPECT_EQ(resets, std::vector<int>{-1});
  EXPECT_TRUE(JUTGamePad::C3ButtonReset::sResetOccurred);
  EXPECT_EQ(JUTGamePad::C3ButtonReset::sResetOccurredPort, -1);
  EXPECT_FALSE(JUTGamePad::C3ButtonReset::sResetSwitchPushing);
}

TEST_F(Pad, PadsShareAPortAndUnboundPadsWaitForAReadyOne) {
  JUTGamePad first(JUTGamePad::EPort2);
  JUTGamePad second(JUTGamePad::EPort2);
  JUTGamePad loose(JUTGamePad::EPortNone);
  EXPECT_EQ(JUTGamePad::getGamePad(1), &first);
  press(1, PAD_BUTTON_X);
  JUTGamePad::updatePorts();
  EXPECT_EQ(second.mButton.mHold, u32{PAD_BUTTON_X});
  EXPECT_EQ(loose.mPortNum, -1);  // port 1 is taken, the others have no controller
  press(3, PAD_BUTTON_A);
  JUTGamePad::updatePorts();
  EXPECT_EQ(loose.mPortNum, 3);
  EXPECT_EQ(loose.mButton.mHold, u32{PAD_BUTTON_A});
}

namespace {
struct Seen {
  static void callback(s32 port, JUTGamePadLongPress*, u32 arg) { ports.push_back(port * 100 + static_cast<int>(arg)); }
  static inline std::vector<int> ports;
};
}  // namespace

TEST_F(Pad, LongPressWatcherFiresOnceTheThresholdPasses) {
  JUTGamePad pad(JUTGamePad::EPort1);
  JUTGamePadLongPress watcher(PAD_TRIGGER_Z, PAD_TRIGGER_Z, 0, &Seen::callback, 7);
  press(0, PAD_TRIGGER_Z);
  JUTGamePad::updatePorts();  // arms
  EXPECT_TRUE(Seen::ports.empty());
  JUTGamePad::updatePorts();
  EXPECT_EQ(Seen::ports, std::vector<int>{7});
  EXPECT_EQ(watcher.mPortFired[0], 1);
}

// --- Rumble ------------------------------------------------------------------------------------------

namespace {

std::vector<int> play(JUTGamePad& pad, int steps) {
  std::vector<int> motor;
  for (int i = 0; i < steps; ++i) {
    pad.update();
    motor.push_back(JUTGamePad::CRumble::mStatus[pad.mPortNum]);
  }
  return motor;
}

}  // namespace

TEST_F(Pad, PatternOnceRunsItsBitsThenStops) {
  JUTGamePad pad(JUTGamePad::EPort1);
  const u8 pattern[] = {0x00, 0x08, 0xF0};
  pad.mRumble.startPatternedRumble(pattern, JUTGamePad::CRumble::VIBMODE_ONCE, 0);
  EXPECT_EQ(play(pad, 10), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pad.mRumble.mLength, 0u);
}

TEST_F(Pad, EndlessPatternRepeatsUntilStopped) {
  JUTGamePad pad(JUTGamePad::EPort1);
  const u8 pattern[] = {0x00, 0x02, 0x80};
  pad.mRumble.startPatternedRumble(pattern, JUTGamePad::CRumble::VIBMODE_ENDLESS, 0);
  EXPECT_EQ(play(pad, 6), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  pad.mRumble.stopPatternedRumble(0);
  EXPECT_EQ(play(pad, 2), (std::vector<int>{0, 0}));
}

TEST_F(Pad, TriggerWithoutAPatternStaysIdle) {
  JUTGamePad pad(JUTGamePad::EPort1);
  pad.mRumble.triggerPatternedRumble(10);
  EXPECT_EQ(pad.mRumble.mLength, 0u);
  const u8 empty[] = {0x00, 0x00};
  pad.mRumble.startPatternedRumble(empty, JUTGamePad::CRumble::VIBMODE_LENGTH, 10);
  EXPECT_EQ(pad.mRumble.mLength, 0u);
}

TEST_F(Pad, StopAtThePeriod) {
  JUTGamePad::CRumble rumble;
  const u8 pattern[] = {0x00, 60};
  rumble.startPatternedRumble(pattern, JUTGamePad::CRumble::VIBMODE_ENDLESS, 0);
  for (auto [frame, length] : {std::pair<u32, u32>{0, 59}, {1, 0}, {61, 0}, {10, 9}}) {
    rumble.mFrame = frame;
    rumble.stopPatternedRumbleAtThePeriod();
    EXPECT_EQ(rumble.mLength, length) << frame;
  }
}

TEST_F(Pad, DisabledPortClearsThePatternAndDisablingStopsTheMotor) {
  JUTGamePad pad(JUTGamePad::EPort1);
  const u8 pattern[] = {0x00, 0x08, 0xFF};
  pad.mRumble.startPatternedRumble(pattern, JUTGamePad::CRumble::VIBMODE_ENDLESS, 0);
  play(pad, 1);
  EXPECT_EQ(JUTGamePad::CRumble::mStatus[0], 1);
  JUTGamePad::CRumble::setEnabled(0x70000000);
  EXPECT_EQ(JUTGamePad::CRumble::mStatus[0], 0);
  EXPECT_EQ(pad.mRumble.mLength, 0u);
  pad.mRumble.startPatternedRumble(pattern, JUTGamePad::CRumble::VIBMODE_ENDLESS, 0);
  EXPECT_EQ(play(pad, 1), std::vector<int>{0});
  EXPECT_EQ(pad.mRumble.mPattern, nullptr);
}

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

namespace {
int gReadHookCalls = 0;
void count_read_hook() { ++gReadHookCalls; }
}  // namespace

TEST_F(Pad, ReadTakesTheSdkRecordsAndRunsTheHostHookOnce) {
  JUTGamePad::init();
  JUTGamePad pad(JUTGamePad::EPort1);
  PADStatus status{};
  status.button = PAD_BUTTON_A;
  PADSetVirtualStatus(0, &status);
  JUTGamePad::sReadHook = &count_read_hook;
  gReadHookCalls = 0;
  JUTGamePad::read();
  JUTGamePad::sReadHook = nullptr;
  PADClearAllVirtualStatus();
  EXPECT_EQ(gReadHookCalls, 1);
  EXPECT_EQ(JUTGamePad::sAnalogMode, 3);
  EXPECT_EQ(pad.mButton.mTrigger, u32{PAD_BUTTON_A});
  EXPECT_EQ(JUTGamePad::mPadStatus[1].err, PAD_ERR_NO_CONTROLLER);
}
