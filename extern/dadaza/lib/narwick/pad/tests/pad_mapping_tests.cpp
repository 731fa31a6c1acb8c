#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "narwick/pad.h"
#include "pad_gamepad_support.hpp"
#include "testing/fuzz_replay.hpp"

using pad_test::GamepadTest;
using pad_test::put_le16;
using pad_test::put_le32;

namespace {

constexpr u16 kMappingGenericVendor = 0x1234;
constexpr u16 kMappingGenericProduct = 0x5678;
const std::string kGenericFile = "Pad_1234_5678.controller";

struct Record {
  PADDeadZones deadZones{1, 1, 8000, 8000, 31150, 31150};
  std::array<PADButtonMapping, 12> buttons;
  std::array<PADAxisMapping, 10> axes;
};

// The standard tables, as a fresh generic pad starts.
Record standard_record() {
  Record r;
  const std::pair<u16, s32> buttons[12] = {{PAD_BUTTON_A, 0},     {PAD_BUTTON_B, 1},     {PAD_BUTTON_X, 3},
                                           {PAD_BUTTON_Y, 2},     {PAD_BUTTON_START, 6}, {PAD_TRIGGER_Z, 9},
                                           {PAD_TRIGGER_L, -1},   {PAD_TRIGGER_R, -1},   {PAD_BUTTON_UP, 11},
                                           {PAD_BUTTON_DOWN, 12}, {PAD_BUTTON_LEFT, 13}, {PAD_BUTTON_RIGHT, 14}};
  for (int i = 0; i < 12; ++i) r.buttons[i] = {buttons[i].second, buttons[i].first, 0};
  const std::pair<s32, s32> axes[10] = {{0, 1}, {0, -1}, {1, -1}, {1, 1}, {2, 1},
                                        {2, -1}, {3, -1}, {3, 1}, {4, 1}, {5, 1}};
  for (int i = 0; i < 10; ++i) r.axes[i] = {axes[i].first, axes[i].second, -1, static_cast<u16>(i), 0};
  return r;
}

void put_record(std::string& out, const Record& r) {
  out.push_back(static_cast<char>(r.deadZones.triggerThresholdsEnabled));
  out.push_back(static_cast<char>(r.deadZones.stickDeadZonesEnabled));
  put_le16(out, r.deadZones.stickDeadZone);
  put_le16(out, r.deadZones.substickDeadZone);
  put_le16(out, r.deadZones.leftTriggerThreshold);
  put_le16(out, r.deadZones.rightTriggerThreshold);
  for (const auto& b : r.buttons) {
    put_le32(out, static_cast<u32>(b.nativeButton));
    put_le16(out, b.padButton);
    put_le16(out, 0);
  }
  for (const auto& a : r.axes) {
    put_le32(out, static_cast<u32>(a.nativeAxis));
    put_le32(out, static_cast<u32>(a.sign));
    put_le32(out, static_cast<u32>(a.nativeButton));
    put_le16(out, a.padAxis);
    put_le16(out, 0);
  }
}

// A controller file of one pad: header, record, rumble words and (version 4) the force byte.
std::string pad_file(const Record& r, u32 version = 4, u16 low = 0x7FFF, u16 high = 0x7FFF, u8 force = 0,
                     u32 magic = 0x4C525443) {
  std::string out;
  put_le32(out, magic);
  put_le32(out, version);
  out.push_back('\0');
  out.resize(32, '\0');
  put_record(out, r);
  put_le16(out, low);
  put_le16(out, high);
  if (version > 3) out.push_back(static_cast<char>(force));
  return out;
}

s32 native_for(s32 port, u16 padButton) {
  u32 count = 0;
  PADButtonMapping* table = PADGetButtonMappings(port, &count);
  for (u32 i = 0; table != nullptr && i < count; ++i) {
    if (table[i].padButton == padButton) return table[i].nativeButton;
  }
  return -100;
}

}  // namespace

// --- Defaults ---------------------------------------------------------------------------------------

struct DefaultCase {
  std::string name;
  u16 vendor, product;
  s32 type;
  std::array<s32, 6> natives;  // A, B, X, Y, Z, L
};

class PadDefaultTables : public GamepadTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(PadDefaultTables, FollowTheGamepadKind) {
  const DefaultCase& c = GetParam();
  PADInit();
  add_pad(c.vendor, c.product, c.name.c_str(), 0);
  EXPECT_EQ(PADGetControllerType(0), c.type);
  const u16 buttons[6] = {PAD_BUTTON_A, PAD_BUTTON_B, PAD_BUTTON_X, PAD_BUTTON_Y, PAD_TRIGGER_Z, PAD_TRIGGER_L};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(native_for(0, buttons[i]), c.natives[i]) << PADGetButtonName(buttons[i]);
  u32 count = 0;
  PADAxisMapping* axes = PADGetAxisMappings(0, &count);
  ASSERT_EQ(count, 10u);
  EXPECT_EQ(axes[PAD_AXIS_LEFT_Y_POS].nativeAxis, 1);
  EXPECT_EQ(axes[PAD_AXIS_LEFT_Y_POS].sign, -1);
  EXPECT_EQ(axes[PAD_AXIS_TRIGGER_R].nativeAxis, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PadDefaultTables,
    ::testing::Values(DefaultCase{"Generic", kMappingGenericVendor, kMappingGenericProduct, 1, {0, 1, 3, 2, 9, -1}},
                      DefaultCase{"Xbox360", 0x045E, 0x028E, 2, {0, 1, 3, 2, 9, -1}},
                      DefaultCase{"PS5", 0x054C, 0x0CE6, 6, {0, 1, 3, 2, 9, -1}},
                      DefaultCase{"ProPad", 0x057E, 0x2009, 7, {1, 0, 3, 2, 9, -1}},
                      DefaultCase{"HalfPadLeft", 0x057E, 0x2006, 8, {1, 0, 3, 2, 9, -1}},
                      DefaultCase{"Adapter", 0x057E, 0x0337, 11, {0, 2, 1, 3, 10, 22}},
                      DefaultCase{"Steam", 0x28DE, 0x1102, 1, {1, 0, 3, 2, 9, -1}}),
    [](const auto& info) { return info.param.name; });

TEST_F(GamepadTest, DefaultTablesCanBeReplacedBeforeInit) {
  PADDefaultMapping mapping{};
  for (int i = 0; i < 12; ++i) mapping.buttons[i] = {20 + i, dadaza::pad::kButtonOrder[i], 0};
  for (int i = 0; i < 10; ++i) mapping.axes[i] = {5 - i / 2, 1, -1, static_cast<u16>(i), 0};
  PADSetDefaultMapping(&mapping, 1);
  mapping.buttons[0].nativeButton = 7;
  PADSetDefaultMapping(&mapping, 13);  // no such type: only the axes change
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  add_pad(0x057E, 0x2009, "Pro", 1);
  EXPECT_EQ(native_for(0, PAD_BUTTON_A), 20);
  EXPECT_EQ(native_for(0, PAD_BUTTON_RIGHT), 31);
  EXPECT_EQ(native_for(1, PAD_BUTTON_A), 1) << "other types keep their table";
  u32 count = 0;
  EXPECT_EQ(PADGetAxisMappings(1, &count)[0].nativeAxis, 5);
}

TEST_F(GamepadTest, RestoringDefaultsKeepsDeadZonesAndRumble) {
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  PADSetButtonMapping(0, {17, PAD_BUTTON_A, 0});
  PADAxisMapping axis{-1, 1, 3, PAD_AXIS_RIGHT_X_POS, 0};
  PADSetAxisMapping(0, &axis);
  PADGetDeadZones(0)->stickDeadZone = 1234;
  PADSetRumbleIntensity(0, 5, 6);
  PADRestoreDefaultMapping(0);
  EXPECT_EQ(native_for(0, PAD_BUTTON_A), 0);
  u32 count = 0;
  EXPECT_EQ(PADGetAxisMappings(0, &count)[PAD_AXIS_RIGHT_X_POS].nativeAxis, 2);
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 1234);
  u16 low = 0, high = 0;
  PADGetRumbleIntensity(0, &low, &high);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 6);
}

TEST_F(GamepadTest, MappingCallsWithoutAGamepadDoNothing) {
  PADInit();
  u32 count = 5;
  EXPECT_EQ(PADGetButtonMappings(0, &count), nullptr);
  EXPECT_EQ(count, 0u);
  count = 5;
  EXPECT_EQ(PADGetAxisMappings(9, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(PADGetDeadZones(0), nullptr);
  PADSetButtonMapping(0, {1, PAD_BUTTON_A, 0});
  PADSetAllButtonMappings(0, nullptr);
  PADSetAxisMapping(0, nullptr);
  PADRestoreDefaultMapping(-1);
  EXPECT_EQ(PADGetNativeButtonPressed(0), -1);
  PADAxisPull pull = PADGetNativeAxisPulled(0);
  EXPECT_EQ(pull.axis, -1);
  EXPECT_EQ(pull.direction, 1);
}

TEST_F(GamepadTest, WholeTablesAreSetEntryByEntry) {
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  PADButtonMapping buttons[12];
  for (int i = 0; i < 12; ++i) buttons[i] = {i, dadaza::pad::kButtonOrder[11 - i], 0};
  buttons[5].padButton = 0x0080;  // no such entry: skipped
  PADSetAllButtonMappings(0, buttons);
  EXPECT_EQ(native_for(0, PAD_BUTTON_RIGHT), 0);
  EXPECT_EQ(native_for(0, PAD_BUTTON_A), 11);
  EXPECT_EQ(native_for(0, PAD_TRIGGER_L), -1) << "the skipped entry keeps its default";
  PADAxisMapping axes[10];
  for (int i = 0; i < 10; ++i) axes[i] = {-1, 1, 20 - i, static_cast<u16>(9 - i), 0};
  PADSetAllAxisMappings(0, axes);
  u32 count = 0;
  EXPECT_EQ(PADGetAxisMappings(0, &count)[0].nativeButton, 11);
  EXPECT_EQ(PADGetAxisMappings(0, &count)[0].padAxis, 0);
}

// --- Controllers and ports ---------------------------------------------------------------------------

TEST_F(GamepadTest, ControllersByIndexAndPort) {
  PADInit();
  u32 a = add_pad(kMappingGenericVendor, kMappingGenericProduct, "First", 0);
  add_pad(0x057E, 0x0337, "Adapter", 2);
  EXPECT_EQ(PADCount(), 2u);
  EXPECT_STREQ(PADGetNameForControllerIndex(0), "First");
  EXPECT_STREQ(PADGetNameForControllerIndex(1), "Adapter");
  EXPECT_EQ(PADGetNameForControllerIndex(2), nullptr);
  EXPECT_EQ(PADGetNameForControllerIndex(-1), nullptr);
  EXPECT_EQ(PADGetSDLGamepadForIndex(0), pad(a).gamepad);
  EXPECT_EQ(PADGetSDLGamepadForIndex(5), nullptr);
  EXPECT_EQ(PADGetControllerTypeForIndex(1), 11);
  EXPECT_EQ(PADGetControllerTypeForIndex(3), 0);
  EXPECT_EQ(PADGetIndexForPort(2), 1);
  EXPECT_EQ(PADGetIndexForPort(1), -1);
  EXPECT_STREQ(PADGetName(2), "Adapter");
  EXPECT_EQ(PADGetName(1), nullptr);
  EXPECT_TRUE(PADIsVCAdapter(2));
  EXPECT_FALSE(PADIsVCAdapter(0));
  u32 vid = 1, pid = 1;
  PADGetVidPid(0, &vid, &pid);
  EXPECT_EQ(vid, kMappingGenericVendor);
  EXPECT_EQ(pid, kMappingGenericProduct);
  PADGetVidPid(3, &vid, &pid);
  EXPECT_EQ(vid, 0u);
  EXPECT_EQ(pid, 0u);
  EXPECT_EQ(PADGetControllerType(3), 0);
}

TEST_F(GamepadTest, MovingAGamepadToAPortIsRemembered) {
  PADInit();
  u32 a = add_pad(kMappingGenericVendor, kMappingGenericProduct, "First", 0);
  u32 b = add_pad(kMappingGenericVendor, 0x9999, "Second", 1);
  PADSetPortForIndex(1, 0);
  EXPECT_EQ(dadaza::input::player_index(b), 0);
  EXPECT_EQ(dadaza::input::player_index(a), -1) << "the gamepad on the port loses it";
  EXPECT_EQ(dadaza::input::port_preference(0).mode, dadaza::input::PortMode::Device);
  EXPECT_EQ(dadaza::input::port_preference(1).mode, dadaza::input::PortMode::Empty) << "its old port is cleared";
  EXPECT_TRUE(std::filesystem::exists(config_path("controller_ports.dat")));
  PADSetPortForIndex(7, 2);  // bad index: nothing
  EXPECT_EQ(dadaza::input::port_preference(2).mode, dadaza::input::PortMode::Unset);

  PADClearPort(0);
  EXPECT_EQ(dadaza::input::player_index(b), -1);
  EXPECT_EQ(dadaza::input::port_preference(0).mode, dadaza::input::PortMode::Empty);
  EXPECT_EQ(PADGetIndexForPort(0), -1);
}

TEST_F(GamepadTest, CapturingAPressedButtonOrPulledAxis) {
  PADInit();
  u32 id = add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  EXPECT_EQ(PADGetNativeButtonPressed(0), -1);
  button(id, 14);
  button(id, 6);
  EXPECT_EQ(PADGetNativeButtonPressed(0), 6);

  PADAxisPull pull = PADGetNativeAxisPulled(0);
  EXPECT_EQ(pull.axis, -1);
  axis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
  pull = PADGetNativeAxisPulled(0);
  EXPECT_EQ(pull.axis, 5);
  EXPECT_EQ(pull.direction, 1);
  axis(id, SDL_CONTROLLER_AXIS_RIGHTY, -16384);
  pull = PADGetNativeAxisPulled(0);
  EXPECT_EQ(pull.axis, 3);
  EXPECT_EQ(pull.direction, -1);
  axis(id, SDL_CONTROLLER_AXIS_LEFTX, 16383);  // not past half way
  EXPECT_EQ(PADGetNativeAxisPulled(0).axis, 3);
}

TEST(PadNativeNames, SdlMappingStringNames) {
  EXPECT_STREQ(PADGetNativeButtonName(0), "a");
  EXPECT_STREQ(PADGetNativeButtonName(11), "dpup");
  EXPECT_STREQ(PADGetNativeButtonName(20), "touchpad");
  EXPECT_STREQ(PADGetNativeButtonName(21), "misc2");
  EXPECT_STREQ(PADGetNativeButtonName(25), "misc6");
  EXPECT_EQ(PADGetNativeButtonName(26), nullptr);
  EXPECT_EQ(PADGetNativeButtonName(-1), nullptr);
  EXPECT_STREQ(PADGetNativeAxisName(0), "leftx");
  EXPECT_STREQ(PADGetNativeAxisName(5), "righttrigger");
  EXPECT_EQ(PADGetNativeAxisName(6), nullptr);
}

// --- Controller files --------------------------------------------------------------------------------

TEST_F(GamepadTest, MappingFileRoundTrip) {
  PADInit();
  u32 id = add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  PADSetButtonMapping(0, {10, PAD_TRIGGER_R, 0});
  PADGetDeadZones(0)->stickDeadZone = 4000;
  PADGetDeadZones(0)->triggerThresholdsEnabled = 0;
  PADSetRumbleIntensity(0, 0x1111, 0x2222);
  pad(id).forceDeviceRumble = true;
  PADSerializeMappings();

  Record expected = standard_record();
  expected.deadZones.stickDeadZone = 4000;
  expected.deadZones.triggerThresholdsEnabled = 0;
  expected.buttons[7].nativeButton = 10;
  EXPECT_EQ(testing_support::read_file(config_path(kGenericFile)), pad_file(expected, 4, 0x1111, 0x2222, 1));

  dadaza::input::remove_controller(id);
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  EXPECT_EQ(native_for(0, PAD_TRIGGER_R), 10);
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 4000);
  u16 low = 0, high = 0;
  PADGetRumbleIntensity(0, &low, &high);
  EXPECT_EQ(low, 0x1111);
  EXPECT_EQ(high, 0x2222);
}

TEST_F(GamepadTest, Version3FileLeavesForceRumbleAndSavesAsVersion4) {
  Record r = standard_record();
  r.deadZones.substickDeadZone = 100;
  testing_support::write_file(config_path(kGenericFile), pad_file(r, 3, 7, 8));
  PADInit();
  u32 id = add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  pad(id).forceDeviceRumble = true;
  EXPECT_EQ(PADGetDeadZones(0)->substickDeadZone, 100);
  EXPECT_TRUE(pad(id).forceDeviceRumble);
  EXPECT_TRUE(no_warnings());
  PADSerializeMappings();
  EXPECT_EQ(testing_support::read_file(config_path(kGenericFile)), pad_file(r, 4, 7, 8, 1));
}

TEST_F(GamepadTest, CorruptAxesResetOnlyTheAxes) {
  Record r = standard_record();
  r.deadZones.stickDeadZone = 100;
  r.buttons[0].nativeButton = 15;
  std::swap(r.axes[2], r.axes[3]);
  testing_support::write_file(config_path(kGenericFile), pad_file(r));
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 100);
  EXPECT_EQ(native_for(0, PAD_BUTTON_A), 15);
  u32 count = 0;
  PADAxisMapping* axes = PADGetAxisMappings(0, &count);
  EXPECT_EQ(axes[2].padAxis, 2);
  EXPECT_EQ(axes[2].sign, -1);
  EXPECT_TRUE(logged("__PADLoadMapping port=0: corrupt axis data in file, resetting axes to defaults"));
}

TEST_F(GamepadTest, AxisSignsOtherThanPlusOrMinusOneResetTheAxes) {
  Record r = standard_record();
  r.deadZones.stickDeadZone = 100;
  r.axes[4].sign = 0x7FFFFFFF;
  r.axes[5].sign = 0;
  testing_support::write_file(config_path(kGenericFile), pad_file(r));
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 100);
  u32 count = 0;
  PADAxisMapping* axes = PADGetAxisMappings(0, &count);
  EXPECT_EQ(axes[4].sign, 1);
  EXPECT_EQ(axes[5].sign, -1);
  EXPECT_TRUE(logged("__PADLoadMapping port=0: corrupt axis data in file, resetting axes to defaults"));
}

TEST_F(GamepadTest, CorruptButtonsResetOnlyTheButtons) {
  Record r = standard_record();
  r.deadZones.stickDeadZone = 100;
  r.buttons[0].nativeButton = 15;
  r.buttons[4].padButton = 0;
  r.axes[0].sign = -1;
  testing_support::write_file(config_path(kGenericFile), pad_file(r));
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 1);
  EXPECT_EQ(PADGetDeadZones(1)->stickDeadZone, 100);
  EXPECT_EQ(native_for(1, PAD_BUTTON_A), 0);
  EXPECT_EQ(native_for(1, PAD_BUTTON_START), 6);
  u32 count = 0;
  EXPECT_EQ(PADGetAxisMappings(1, &count)[0].sign, -1);
  EXPECT_TRUE(logged("__PADLoadMapping port=1: corrupt button data in file, resetting buttons to defaults"));
}

struct BadMappingFile {
  std::string name;
  std::string bytes;
  std::string warning;  // empty: the path is appended
};

class PadMappingFileRejected : public GamepadTest, public ::testing::WithParamInterface<BadMappingFile> {};

TEST_P(PadMappingFileRejected, KeepsTheDefaults) {
  testing_support::write_file(config_path(kGenericFile), GetParam().bytes);
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  EXPECT_EQ(native_for(0, PAD_BUTTON_A), 0);
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 8000);
  std::string warning = GetParam().warning;
  if (warning.back() == '"') warning.insert(warning.size() - 1, config_path(kGenericFile).string());
  EXPECT_TRUE(logged(warning)) << warning;
}

namespace {
Record tweaked() {
  Record r = standard_record();
  r.buttons[0].nativeButton = 15;
  r.deadZones.stickDeadZone = 100;
  return r;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, PadMappingFileRejected,
    ::testing::Values(
        BadMappingFile{"WrongMagic", pad_file(tweaked(), 4, 1, 1, 0, 0x4C525444), "Invalid controller mapping magic!"},
        BadMappingFile{"Version5", pad_file(tweaked(), 5),
                       "Invalid controller mapping version! (Expected 3..4, found 5)"},
        BadMappingFile{"Version2", pad_file(tweaked(), 2),
                       "Invalid controller mapping version! (Expected 3..4, found 2)"},
        BadMappingFile{"ShortHeader", pad_file(tweaked()).substr(0, 6),
                       "Unable to read controller bindings header! Path: \"\""},
        BadMappingFile{"TruncatedRecord", pad_file(tweaked()).substr(0, 200),
                       "Unable to read controller bindings! Path: \"\""},
        BadMappingFile{"MissingForceByte", pad_file(tweaked()).substr(0, 302),
                       "Unable to read controller bindings! Path: \"\""}),
    [](const auto& info) { return info.param.name; });

TEST_F(GamepadTest, AdapterPadsShareOneFileBySlot) {
  PADInit();
  u32 first = add_pad(0x057E, 0x0337, "Adapter", 0);
  u32 third = add_pad(0x057E, 0x0337, "Adapter", 2);
  PADGetDeadZones(0)->stickDeadZone = 1000;
  PADGetDeadZones(2)->stickDeadZone = 3000;
  PADSerializeMappings();
  std::string bytes = testing_support::read_file(config_path("Adapter_057E_0337.controller"));
  ASSERT_EQ(bytes.size(), 32u + 266 * 3);
  EXPECT_EQ(bytes[8], 1) << "the adapter flag";

  dadaza::input::set_player_index(first, -1);
  dadaza::input::set_player_index(third, -1);
  pad(first).mappingLoaded = false;
  pad(third).mappingLoaded = false;
  dadaza::input::set_player_index(first, 2);
  dadaza::input::set_player_index(third, 0);
  EXPECT_EQ(PADGetDeadZones(2)->stickDeadZone, 3000) << "the slot belongs to the port";
  EXPECT_EQ(PADGetDeadZones(0)->stickDeadZone, 1000);
  // A slot the file does not reach changes nothing.
  dadaza::input::set_player_index(first, 3);
  pad(first).mappingLoaded = false;
  EXPECT_EQ(PADGetDeadZones(3)->stickDeadZone, 3000);
  EXPECT_TRUE(logged("Unable to read controller bindings! Path: \"" +
                     config_path("Adapter_057E_0337.controller").string() + "\""));
}

TEST_F(GamepadTest, GamepadsOfOneModelShareAFileAndTheLastSavedWins) {
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 1);
  PADGetDeadZones(0)->stickDeadZone = 1000;
  PADGetDeadZones(1)->stickDeadZone = 2000;
  PADSerializeMappings();
  Record expected = standard_record();
  expected.deadZones.stickDeadZone = 2000;
  EXPECT_EQ(testing_support::read_file(config_path(kGenericFile)), pad_file(expected));
}

TEST_F(GamepadTest, GamepadWithoutAPortDoesNotOverwriteTheFile) {
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", -1);
  PADGetDeadZones(0)->stickDeadZone = 1000;
  PADSerializeMappings();
  Record expected = standard_record();
  expected.deadZones.stickDeadZone = 1000;
  EXPECT_EQ(testing_support::read_file(config_path(kGenericFile)), pad_file(expected));
}

TEST_F(GamepadTest, GamepadNamesCannotLeaveTheConfigFolder) {
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "../evil/pad", 0);
  PADGetDeadZones(0);
  PADSerializeMappings();
  EXPECT_TRUE(std::filesystem::exists(config_path(".._evil_pad_1234_5678.controller")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.path().parent_path() / "evil"));
}

TEST_F(GamepadTest, MappingWriteFailureKeepsWhatIsThere) {
  // A folder where the file should be: the writer cannot replace it.
  testing_support::write_file(config_path(kGenericFile) / "inside", "old");
  PADInit();
  add_pad(kMappingGenericVendor, kMappingGenericProduct, "Pad", 0);
  PADSerializeMappings();
  EXPECT_EQ(testing_support::read_file(config_path(kGenericFile) / "inside"), "old");
  const std::string prefix = "Unable to open controller bindings! Path: \"" + config_path(kGenericFile).string() + "\": ";
  bool warned = false;
  for (const auto& line : pad_test::log_lines()) warned = warned || line.text.rfind(prefix, 0) == 0;
  EXPECT_TRUE(warned);
}

TEST_F(GamepadTest, BindingsFuzzSeedsWrittenFromTheFileWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  PADInit();
  dadaza::pad::save_keyboard_bindings();
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/bindings", {
      {"mapping_v4.controller", pad_file(standard_record())},
      {"mapping_v3.controller", pad_file(standard_record(), 3, 7, 8)},
      {"keyboard_bindings.dat", testing_support::read_file(config_path("keyboard_bindings.dat"))},
  });
}
