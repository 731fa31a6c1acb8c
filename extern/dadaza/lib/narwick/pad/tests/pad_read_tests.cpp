#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "narwick/pad.h"
#include "pad_test_support.hpp"

using pad_test::Keys;
using pad_test::PadTest;

namespace {

void bind_button(u32 port, s32 key, u16 button) { ASSERT_TRUE(PADSetKeyButtonBinding(port, {key, button, 0})); }
void bind_axis(u32 port, s32 key, u16 axis) { ASSERT_TRUE(PADSetKeyAxisBinding(port, {key, axis, 0})); }
void press(s32 scancode, bool down = true) { Keys::state()[static_cast<size_t>(scancode)] = down ? 1 : 0; }

}  // namespace

// --- Clamping ---------------------------------------------------------------------------------------

class PadClampTable : public ::testing::TestWithParam<std::pair<std::array<int, 2>, std::array<int, 6>>> {};

TEST_P(PadClampTable, ShapesBothSticks) {
  auto [in, out] = GetParam();
  std::array<PADStatus, 4> s{};
  for (auto& st : s) st.err = PAD_ERR_NO_CONTROLLER;
  s[1].err = PAD_ERR_NONE;
  s[1].stickX = s[1].substickX = static_cast<s8>(in[0]);
  s[1].stickY = s[1].substickY = static_cast<s8>(in[1]);
  auto circle = s;
  PADClamp(s.data());
  PADClampCircle(circle.data());
  EXPECT_EQ(s[1].stickX, out[0]);
  EXPECT_EQ(s[1].stickY, out[1]);
  EXPECT_EQ(s[1].substickX, out[2]);
  EXPECT_EQ(s[1].substickY, out[3]);
  EXPECT_EQ(circle[1].stickX, out[4]);
  EXPECT_EQ(circle[1].stickY, out[5]);
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, PadClampTable,
    ::testing::Values(
        // input -> PADClamp main, PADClamp C stick, PADClampCircle main
        std::make_pair(std::array<int, 2>{127, 127}, std::array<int, 6>{40, 40, 31, 31, 39, 39}),
        std::make_pair(std::array<int, 2>{127, 0}, std::array<int, 6>{72, 0, 59, 0, 56, 0}),
        std::make_pair(std::array<int, 2>{-128, 0}, std::array<int, 6>{-72, 0, -59, 0, -56, 0}),
        std::make_pair(std::array<int, 2>{0, -127}, std::array<int, 6>{0, -72, 0, -59, 0, -56}),
        std::make_pair(std::array<int, 2>{10, -10}, std::array<int, 6>{0, 0, 0, 0, 0, 0}),
        std::make_pair(std::array<int, 2>{15, -15}, std::array<int, 6>{0, 0, 0, 0, 0, 0}),
        std::make_pair(std::array<int, 2>{40, 20}, std::array<int, 6>{16, 3, 13, 2, 25, 5})));

TEST(PadClamp, TriggersAndDisconnectedRecords) {
  std::array<PADStatus, 4> s{};
  s[0].triggerL = 200;
  s[0].triggerR = 30;
  s[1].triggerL = 31;
  s[1].triggerR = 180;
  s[2].err = PAD_ERR_NO_CONTROLLER;
  s[2].stickX = 127;
  s[2].triggerL = 200;
  auto circle = s;
  PADClamp(s.data());
  PADClampCircle(circle.data());
  for (const auto* r : {&s, &circle}) {
    EXPECT_EQ((*r)[0].triggerL, 150);
    EXPECT_EQ((*r)[0].triggerR, 0);
    EXPECT_EQ((*r)[1].triggerL, 1);
    EXPECT_EQ((*r)[1].triggerR, 150);
    EXPECT_EQ((*r)[2].stickX, 127);
    EXPECT_EQ((*r)[2].triggerL, 200);
  }
}

// --- Start-up ---------------------------------------------------------------------------------------

TEST_F(PadTest, ReadBeforeInitIsFatal) {
  dadaza::g_config.logSink = nullptr;  // fatal lines go to standard error
  EXPECT_DEATH(read(), "PADRead called before PADInit\\(\\)!");
}

TEST_F(PadTest, DefaultMappingAfterInitIsFatal) {
  dadaza::g_config.logSink = nullptr;
  PADInit();
  PADDefaultMapping mapping{};
  EXPECT_DEATH(PADSetDefaultMapping(&mapping, 1), "PADSetDefaultMapping called after PADInit\\(\\)!");
}

TEST_F(PadTest, ConsoleNoOpsSucceed) {
  EXPECT_EQ(PADInit(), TRUE);
  EXPECT_EQ(PADInit(), TRUE);
  PADSetSpec(5);
  PADSetAnalogMode(3);
  EXPECT_EQ(PADReset(0xF0000000), TRUE);
  EXPECT_EQ(PADRecalibrate(0xF0000000), TRUE);
  EXPECT_EQ(SIProbe(0), SI_ERROR_NO_RESPONSE);
}

// --- Reading without gamepads ----------------------------------------------------------------------

TEST_F(PadTest, EmptyPortsReadZeroWithErrorEveryStep) {
  PADInit();
  for (int step = 0; step < 3; ++step) {
    auto s = read();
    EXPECT_EQ(m_lastMask, 0u);
    for (const auto& st : s) {
      PADStatus expected{};
      expected.err = PAD_ERR_NO_CONTROLLER;
      EXPECT_EQ(std::memcmp(&st, &expected, sizeof(PADStatus)), 0);
    }
  }
}

TEST_F(PadTest, KeyboardFeedsButtonsSticksAndTriggers) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_button(0, SDL_SCANCODE_RETURN, PAD_BUTTON_START);
  bind_button(0, SDL_SCANCODE_Q, PAD_TRIGGER_L);
  bind_button(0, PAD_KEY_MOUSE_LEFT, PAD_BUTTON_A);
  bind_button(0, PAD_KEY_MOUSE_X2, PAD_BUTTON_B);
  bind_axis(0, SDL_SCANCODE_D, PAD_AXIS_LEFT_X_POS);
  bind_axis(0, SDL_SCANCODE_A, PAD_AXIS_LEFT_X_NEG);
  bind_axis(0, SDL_SCANCODE_W, PAD_AXIS_LEFT_Y_POS);
  bind_axis(0, SDL_SCANCODE_K, PAD_AXIS_RIGHT_Y_NEG);
  bind_axis(0, SDL_SCANCODE_E, PAD_AXIS_TRIGGER_R);

  press(SDL_SCANCODE_RETURN);
  press(SDL_SCANCODE_Q);
  press(SDL_SCANCODE_D);
  press(SDL_SCANCODE_A);
  press(SDL_SCANCODE_W);
  press(SDL_SCANCODE_K);
  Keys::mouse() = SDL_BUTTON(SDL_BUTTON_LEFT);
  auto s = read();
  EXPECT_EQ(s[0].err, PAD_ERR_NONE);
  EXPECT_EQ(s[0].button, PAD_BUTTON_START | PAD_TRIGGER_L | PAD_BUTTON_A);
  EXPECT_EQ(s[0].stickX, 0) << "left and right cancel";
  EXPECT_EQ(s[0].stickY, 127);
  EXPECT_EQ(s[0].substickY, -127);
  EXPECT_EQ(s[0].triggerL, 0) << "the L button alone leaves the analog value";
  EXPECT_EQ(s[0].triggerR, 0);
  EXPECT_EQ(s[1].err, PAD_ERR_NO_CONTROLLER);

  press(SDL_SCANCODE_A, false);
  press(SDL_SCANCODE_E);
  Keys::mouse() = SDL_BUTTON(SDL_BUTTON_X2);
  s = read();
  EXPECT_EQ(s[0].stickX, 127);
  EXPECT_EQ(s[0].triggerR, 255);
  EXPECT_EQ(s[0].button, PAD_BUTTON_START | PAD_TRIGGER_L | PAD_BUTTON_B);
}

TEST_F(PadTest, KeyCodesOutsideTheKeyboardStateNeverHold) {
  PADInit();
  PADSetKeyboardActive(2, true);
  bind_button(2, 100000, PAD_BUTTON_A);
  bind_button(2, -7, PAD_BUTTON_B);
  Keys::mouse() = 0xFFFFFFFF;
  auto s = read();
  EXPECT_EQ(s[2].err, PAD_ERR_NONE);
  EXPECT_EQ(s[2].button, 0);
}

TEST_F(PadTest, VirtualStatusMergesByMagnitudeAndMaximum) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_axis(0, SDL_SCANCODE_D, PAD_AXIS_LEFT_X_POS);
  bind_axis(0, SDL_SCANCODE_S, PAD_AXIS_LEFT_Y_NEG);
  bind_button(0, SDL_SCANCODE_SPACE, PAD_BUTTON_A);
  press(SDL_SCANCODE_D);
  press(SDL_SCANCODE_S);
  press(SDL_SCANCODE_SPACE);

  PADStatus v{};
  v.button = PAD_BUTTON_B;
  v.stickX = -100;  // weaker than the keyboard's 127: keyboard wins
  v.stickY = 127;   // tie with the keyboard's -127: the physical value stays
  v.substickX = -128;
  v.triggerL = 90;
  v.analogA = 40;
  v.err = PAD_ERR_NO_CONTROLLER;
  v.hostButtons = PAD_HOST_GUIDE;
  PADSetVirtualStatus(0, &v);
  auto s = read();
  EXPECT_EQ(s[0].button, PAD_BUTTON_A | PAD_BUTTON_B);
  EXPECT_EQ(s[0].stickX, 127);
  EXPECT_EQ(s[0].stickY, -127);
  EXPECT_EQ(s[0].substickX, -127) << "clamped to the console range";
  EXPECT_EQ(s[0].triggerL, 90);
  EXPECT_EQ(s[0].analogA, 40);
  EXPECT_EQ(s[0].hostButtons, static_cast<u32>(PAD_HOST_GUIDE));

  press(SDL_SCANCODE_D, false);
  s = read();
  EXPECT_EQ(s[0].stickX, -100) << "the virtual stick wins over a centred physical one";
}

TEST_F(PadTest, VirtualStatusAloneConnectsAPort) {
  PADInit();
  PADStatus v{};
  v.stickX = -100;
  v.err = PAD_ERR_NO_CONTROLLER;
  PADSetVirtualStatus(3, &v);
  PADSetVirtualStatus(4, &v);
  PADSetVirtualStatus(2, nullptr);
  auto s = read();
  EXPECT_EQ(s[3].err, PAD_ERR_NONE);
  EXPECT_EQ(s[3].stickX, -100);
  EXPECT_EQ(s[2].err, PAD_ERR_NO_CONTROLLER);

  PADClearVirtualStatus(3);
  EXPECT_EQ(read()[3].err, PAD_ERR_NO_CONTROLLER);
  PADSetVirtualStatus(1, &v);
  PADSetVirtualStatus(3, &v);
  PADClearAllVirtualStatus();
  s = read();
  EXPECT_EQ(s[1].err, PAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(s[3].err, PAD_ERR_NO_CONTROLLER);
}

TEST_F(PadTest, BlockedInputReadsAConnectedPadAtRest) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_button(0, SDL_SCANCODE_SPACE, PAD_BUTTON_A);
  bind_axis(0, SDL_SCANCODE_D, PAD_AXIS_LEFT_X_POS);
  press(SDL_SCANCODE_SPACE);
  press(SDL_SCANCODE_D);
  PADStatus v{};
  v.button = PAD_BUTTON_X;
  v.hostButtons = PAD_HOST_BACK;
  PADSetVirtualStatus(0, &v);
  PADBlockInput(true);
  auto s = read();
  EXPECT_EQ(s[0].err, PAD_ERR_NONE);
  EXPECT_EQ(s[0].button, 0);
  EXPECT_EQ(s[0].stickX, 0);
  EXPECT_EQ(s[0].hostButtons, 0u) << "the virtual status is not merged while blocked";
}

TEST_F(PadTest, ButtonsAndTriggersHeldAcrossUnblockStaySuppressedUntilReleased) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_button(0, SDL_SCANCODE_SPACE, PAD_BUTTON_A);
  bind_button(0, SDL_SCANCODE_B, PAD_BUTTON_B);
  bind_axis(0, SDL_SCANCODE_E, PAD_AXIS_TRIGGER_R);
  press(SDL_SCANCODE_SPACE);
  press(SDL_SCANCODE_E);
  PADBlockInput(true);
  read();
  PADBlockInput(false);

  auto s = read();
  EXPECT_EQ(s[0].button, 0);
  EXPECT_EQ(s[0].triggerR, 0);

  press(SDL_SCANCODE_B);  // pressed after the unblock: not suppressed
  s = read();
  EXPECT_EQ(s[0].button, PAD_BUTTON_B);
  EXPECT_EQ(s[0].triggerR, 0);

  press(SDL_SCANCODE_SPACE, false);
  press(SDL_SCANCODE_E, false);
  s = read();
  EXPECT_EQ(s[0].button, PAD_BUTTON_B);

  press(SDL_SCANCODE_SPACE);
  press(SDL_SCANCODE_E);
  s = read();
  EXPECT_EQ(s[0].button, PAD_BUTTON_A | PAD_BUTTON_B);
  EXPECT_EQ(s[0].triggerR, 255);
}

TEST_F(PadTest, BlockingTwiceDoesNotArmSuppression) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_button(0, SDL_SCANCODE_SPACE, PAD_BUTTON_A);
  press(SDL_SCANCODE_SPACE);
  PADBlockInput(false);  // nothing was blocked
  EXPECT_EQ(read()[0].button, PAD_BUTTON_A);
}

TEST_F(PadTest, DisconnectedPortLosesSuppression) {
  PADInit();
  PADSetKeyboardActive(0, true);
  bind_button(0, SDL_SCANCODE_SPACE, PAD_BUTTON_A);
  press(SDL_SCANCODE_SPACE);
  PADBlockInput(true);
  PADBlockInput(false);
  EXPECT_EQ(read()[0].button, 0);
  PADSetKeyboardActive(0, false);
  EXPECT_EQ(read()[0].err, PAD_ERR_NO_CONTROLLER);
  PADSetKeyboardActive(0, true);
  EXPECT_EQ(read()[0].button, PAD_BUTTON_A);
}

// --- Names ------------------------------------------------------------------------------------------

TEST(PadNames, ButtonsAxesAndDirections) {
  const std::pair<u16, const char*> buttons[] = {
      {PAD_BUTTON_LEFT, "Left"}, {PAD_BUTTON_RIGHT, "Right"}, {PAD_BUTTON_DOWN, "Down"}, {PAD_BUTTON_UP, "Up"},
      {PAD_TRIGGER_Z, "Z"},      {PAD_TRIGGER_R, "R"},        {PAD_TRIGGER_L, "L"},     {PAD_BUTTON_A, "A"},
      {PAD_BUTTON_B, "B"},       {PAD_BUTTON_X, "X"},         {PAD_BUTTON_Y, "Y"},      {PAD_BUTTON_START, "Start"}};
  for (auto [button, name] : buttons) EXPECT_STREQ(PADGetButtonName(button), name);
  EXPECT_EQ(PADGetButtonName(0x0080), nullptr);
  EXPECT_EQ(PADGetButtonName(PAD_BUTTON_A | PAD_BUTTON_B), nullptr);

  const char* axes[] = {"Left X+",  "Left X-",  "Left Y+",  "Left Y-",   "Right X+",
                        "Right X-", "Right Y+", "Right Y-", "Trigger L", "Trigger R"};
  const char* labels[] = {"Right", "Left", "Up", "Down", "Right", "Left", "Up", "Down", "N/A", "N/A"};
  for (u16 a = 0; a < 10; ++a) {
    EXPECT_STREQ(PADGetAxisName(a), axes[a]);
    EXPECT_STREQ(PADGetAxisDirectionLabel(a), labels[a]);
  }
  EXPECT_EQ(PADGetAxisName(10), nullptr);
  EXPECT_EQ(PADGetAxisDirectionLabel(10), nullptr);
}
