#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "narwick/pad.h"
#include "pad_gamepad_support.hpp"

using pad_test::GamepadTest;
using pad_test::Keys;

namespace {
constexpr u16 kGenericVendor = 0x1234;
constexpr u16 kGenericProduct = 0x5678;
}  // namespace

TEST_F(GamepadTest, ScriptedAxesReachSdlInItsRanges) {
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  SDL_GameController* gc = pad(id).gamepad;
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 25600);
  axis(id, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 25600);
  EXPECT_EQ(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0);
  EXPECT_EQ(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY), -32768);
  button(id, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_LEFT), 1);
}

TEST_F(GamepadTest, ButtonsAndHostButtonsFollowTheMapping) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 1);
  button(id, 0);   // south: A on the standard table
  button(id, 2);   // west: Y
  button(id, 11);  // d-pad up
  button(id, 4);   // back
  button(id, 7);   // left stick press
  button(id, 16);  // right paddle 1
  auto s = read();
  EXPECT_EQ(s[0].err, PAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(s[1].err, PAD_ERR_NONE);
  EXPECT_EQ(s[1].button, PAD_BUTTON_A | PAD_BUTTON_Y | PAD_BUTTON_UP);
  EXPECT_EQ(s[1].hostButtons, static_cast<u32>(PAD_HOST_BACK | PAD_HOST_LEFT_STICK | PAD_HOST_RIGHT_PADDLE1));
  EXPECT_EQ(m_lastMask, PAD_CHAN0_BIT >> 1);
  EXPECT_TRUE(pad(id).mappingLoaded);
}

struct StickCase {
  std::string name;
  int x, y;        // SDL left stick
  bool deadZones;
  int stickX, stickY;
};

class GamepadSticks : public GamepadTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(GamepadSticks, ReadAsTheConsoleDid) {
  const StickCase& c = GetParam();
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  PADGetDeadZones(0)->stickDeadZonesEnabled = c.deadZones ? 1 : 0;
  PADGetDeadZones(0)->substickDeadZone = 8000;
  axis(id, SDL_CONTROLLER_AXIS_LEFTX, c.x);
  axis(id, SDL_CONTROLLER_AXIS_LEFTY, c.y);
  axis(id, SDL_CONTROLLER_AXIS_RIGHTX, c.x);
  axis(id, SDL_CONTROLLER_AXIS_RIGHTY, c.y);
  auto s = read();
  EXPECT_EQ(s[0].stickX, c.stickX);
  EXPECT_EQ(s[0].stickY, c.stickY);
  EXPECT_EQ(s[0].substickX, c.stickX);
  EXPECT_EQ(s[0].substickY, c.stickY);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, GamepadSticks,
    ::testing::Values(StickCase{"CentredWithDeadZones", 0, 0, true, 0, 0},
                      // floor((-dy - 1) / 256) of a centred stick is -1.
                      StickCase{"CentredWithoutDeadZones", 0, 0, false, 0, -1},
                      StickCase{"FullRight", 32767, 0, true, 127, 0},
                      StickCase{"FullLeft", -32768, 0, true, -127, 0},
                      StickCase{"FullUp", 0, -32768, true, 0, 127},
                      StickCase{"FullDown", 0, 32767, true, 0, -128},
                      // X rests inside 8000 and reads 0; Y keeps its value.
                      StickCase{"OneAxisInsideDeadZone", 5000, 20000, true, 0, -79},
                      StickCase{"SmallValuesWithoutDeadZones", 5000, -20000, false, 19, 78},
                      StickCase{"JustOutsideDeadZone", 8001, 0, true, 31, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(GamepadTest, TriggersSetTheirButtonPastTheThreshold) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16000);
  auto s = read();
  EXPECT_EQ(s[0].button, PAD_TRIGGER_L);
  EXPECT_EQ(s[0].triggerL, 180) << "a digital L press reads 180";
  EXPECT_EQ(s[0].triggerR, 16000 >> 7);

  // With L mapped to a native button the pull alone no longer presses L.
  PADSetButtonMapping(0, {10, PAD_TRIGGER_L, 0});
  s = read();
  EXPECT_EQ(s[0].button, 0);
  EXPECT_EQ(s[0].triggerL, 255);
  button(id, 10);
  s = read();
  EXPECT_EQ(s[0].button, PAD_TRIGGER_L);
  EXPECT_EQ(s[0].triggerL, 180);

  button(id, 10, false);
  PADRestoreDefaultMapping(0);
  PADGetDeadZones(0)->triggerThresholdsEnabled = 0;
  s = read();
  EXPECT_EQ(s[0].button, 0);
  EXPECT_EQ(s[0].triggerL, 255);
}

TEST_F(GamepadTest, StickDirectionsMappedToButtons) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  PADAxisMapping up{-1, 1, 11, PAD_AXIS_LEFT_Y_POS, 0};
  PADAxisMapping down{-1, 1, 12, PAD_AXIS_LEFT_Y_NEG, 0};
  PADAxisMapping right{-1, 1, 14, PAD_AXIS_LEFT_X_POS, 0};
  PADSetAxisMapping(0, &up);
  PADSetAxisMapping(0, &down);
  PADSetAxisMapping(0, &right);
  PADGetDeadZones(0)->stickDeadZonesEnabled = 0;
  button(id, 11);
  button(id, 14);
  auto s = read();
  EXPECT_EQ(s[0].stickY, 63);
  EXPECT_EQ(s[0].stickX, 63);
  button(id, 11, false);
  button(id, 12);
  EXPECT_EQ(read()[0].stickY, -64);
}

TEST_F(GamepadTest, GamepadSticksReplaceKeyboardSticksEvenAtRest) {
  PADInit();
  add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  PADSetKeyboardActive(0, true);
  PADSetKeyAxisBinding(0, {SDL_SCANCODE_D, PAD_AXIS_LEFT_X_POS, 0});
  PADSetKeyAxisBinding(0, {SDL_SCANCODE_E, PAD_AXIS_TRIGGER_R, 0});
  PADSetKeyButtonBinding(0, {SDL_SCANCODE_SPACE, PAD_BUTTON_B, 0});
  Keys::state()[SDL_SCANCODE_D] = 1;
  Keys::state()[SDL_SCANCODE_E] = 1;
  Keys::state()[SDL_SCANCODE_SPACE] = 1;
  auto s = read();
  EXPECT_EQ(s[0].stickX, 0);
  EXPECT_EQ(s[0].triggerR, 0);
  EXPECT_EQ(s[0].button, PAD_BUTTON_B) << "keyboard buttons still count";
}

TEST_F(GamepadTest, TriggerHeldAcrossUnblockReadsZeroUntilReleased) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 200 << 7);
  button(id, 1);
  PADBlockInput(true);
  auto s = read();
  EXPECT_EQ(s[0].triggerL, 0);
  EXPECT_EQ(s[0].button, 0);
  PADBlockInput(false);
  s = read();
  EXPECT_EQ(s[0].triggerL, 0);
  EXPECT_EQ(s[0].button, 0);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 100 << 7);
  EXPECT_EQ(read()[0].triggerL, 0);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30 << 7);
  EXPECT_EQ(read()[0].triggerL, 30);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 200 << 7);
  s = read();
  EXPECT_EQ(s[0].triggerL, 200);
  EXPECT_EQ(s[0].button, 0) << "B is still held from before the unblock";
  button(id, 1, false);
  read();
  button(id, 1);
  EXPECT_EQ(read()[0].button, PAD_BUTTON_B);
}

TEST_F(GamepadTest, VirtualStickMergesWithTheGamepad) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  axis(id, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  PADStatus v{};
  v.stickX = 100;
  v.triggerL = 77;
  PADSetVirtualStatus(0, &v);
  auto s = read();
  EXPECT_EQ(s[0].stickX, -127) << "the physical value has the larger magnitude";
  EXPECT_EQ(s[0].triggerL, 77);
}

// --- Rumble, LED, battery, device type -------------------------------------------------------------

TEST_F(GamepadTest, MotorCommandsOfAnOrdinaryPad) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Pad", 2);
  EXPECT_TRUE(PADSupportsRumbleIntensity(2));
  PADControlMotor(2, PAD_MOTOR_RUMBLE);
  PADControlMotor(2, PAD_MOTOR_STOP);
  EXPECT_TRUE(PADSetRumbleIntensity(2, 0x1000, 0x2000));
  u16 low = 0;
  u16 high = 0;
  EXPECT_TRUE(PADGetRumbleIntensity(2, &low, &high));
  EXPECT_EQ(low, 0x1000);
  EXPECT_EQ(high, 0x2000);
  PADControlMotor(2, PAD_MOTOR_RUMBLE);
  PADControlMotor(2, 7);  // unknown: nothing
  PADControlMotor(1, PAD_MOTOR_RUMBLE);  // no pad: nothing
  const u32 commands[4] = {PAD_MOTOR_RUMBLE, PAD_MOTOR_RUMBLE, PAD_MOTOR_STOP_HARD, PAD_MOTOR_RUMBLE};
  PADControlAllMotors(commands);
  using R = std::pair<u16, u16>;
  EXPECT_EQ(recorded(id).rumble, (std::vector<R>{{0x7FFF, 0x7FFF}, {0, 0}, {0x1000, 0x2000}, {0, 0}}));
}

TEST_F(GamepadTest, MotorCommandsOfTheAdapter) {
  PADInit();
  u32 id = add_pad(0x057E, 0x0337, "Adapter", 0);
  EXPECT_FALSE(PADSupportsRumbleIntensity(0));
  EXPECT_FALSE(PADSetRumbleIntensity(0, 1, 2));
  u16 low = 9;
  u16 high = 9;
  EXPECT_FALSE(PADGetRumbleIntensity(0, &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  PADControlMotor(0, PAD_MOTOR_RUMBLE);
  PADControlMotor(0, PAD_MOTOR_STOP);
  PADControlMotor(0, PAD_MOTOR_STOP_HARD);
  using R = std::pair<u16, u16>;
  EXPECT_EQ(recorded(id).rumble, (std::vector<R>{{1, 1}, {0, 1}, {0, 0}}));
}

TEST_F(GamepadTest, PadWithoutRumbleLeavesTheMaskBitClear) {
  PADInit();
  add_pad(kGenericVendor, kGenericProduct, "Quiet", 3, {.rumble = false});
  add_pad(kGenericVendor, kGenericProduct, "Loud", 1);
  read();
  EXPECT_EQ(m_lastMask, PAD_CHAN0_BIT >> 1);
  EXPECT_FALSE(PADSupportsRumbleIntensity(3));
  EXPECT_FALSE(PADCanForceDeviceRumble(1));
  EXPECT_FALSE(PADGetForceDeviceRumble(1));
  EXPECT_FALSE(PADSetForceDeviceRumble(1, true));
}

TEST_F(GamepadTest, ColourReachesTheLedOnTheNextRead) {
  PADInit();
  u32 id = add_pad(kGenericVendor, kGenericProduct, "Lit", 0, {.rumble = true, .led = true});
  EXPECT_TRUE(PADHasLED(0));
  EXPECT_FALSE(PADHasLED(1));
  read();  // the initial white
  EXPECT_TRUE(PADSetColor(0, 10, 20, 30));
  u8 r = 0, g = 0, b = 0;
  EXPECT_TRUE(PADGetColor(0, &r, &g, &b));
  EXPECT_EQ((std::array<u8, 3>{r, g, b}), (std::array<u8, 3>{10, 20, 30}));
  read();
  read();
  using C = std::array<u8, 3>;
  EXPECT_EQ(recorded(id).led, (std::vector<C>{{255, 255, 255}, {10, 20, 30}}));
  EXPECT_FALSE(PADSetColor(1, 1, 2, 3));
  EXPECT_FALSE(PADGetColor(1, &r, &g, &b));
}

TEST_F(GamepadTest, BatteryAndDeviceType) {
  PADInit();
  add_pad(0x057E, 0x0337, "Adapter", 0);
  add_pad(kGenericVendor, kGenericProduct, "Pad", 1);
  float level = 5.0f;
  EXPECT_EQ(PADGetBatteryState(2, &level), -1);
  EXPECT_EQ(level, 5.0f);
  EXPECT_EQ(PADGetBatteryState(1, &level), 0) << "virtual pads report an unknown power state";
  EXPECT_EQ(level, -1.0f) << "SDL reports no percentage";
  EXPECT_EQ(SIProbe(0), SI_TYPE_WIRELESS_RECEIVER);
  EXPECT_EQ(SIProbe(1), SI_TYPE_CONTROLLER);
  EXPECT_EQ(SIProbe(2), SI_ERROR_NO_RESPONSE);
}

TEST_F(GamepadTest, SensorsWithoutHardwareAreUnavailable) {
  PADInit();
  add_pad(kGenericVendor, kGenericProduct, "Pad", 0);
  float data[3] = {};
  for (s32 port : {0, 1}) {
    EXPECT_FALSE(PADHasSensor(port, 2));
    EXPECT_FALSE(PADSetSensorEnabled(port, 2, true));
    EXPECT_FALSE(PADGetSensorData(port, 2, data, 3));
  }
}
