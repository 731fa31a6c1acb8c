#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "narwick/pad.h"
#include "pad_test_support.hpp"

using pad_test::PadTest;
using pad_test::put_le16;
using pad_test::put_le32;

namespace {

constexpr u16 kOrder[12] = {PAD_BUTTON_A,  PAD_BUTTON_B,  PAD_BUTTON_X,  PAD_BUTTON_Y,    PAD_BUTTON_START, PAD_TRIGGER_Z,
                            PAD_TRIGGER_L, PAD_TRIGGER_R, PAD_BUTTON_UP, PAD_BUTTON_DOWN, PAD_BUTTON_LEFT,  PAD_BUTTON_RIGHT};

struct PortBlock {
  u8 active = 0;
  s32 buttonKeys[12];
  u16 buttonIds[12];
  s32 axisKeys[10];
  u16 axisIds[10];
  PortBlock() {
    for (int i = 0; i < 12; ++i) {
      buttonKeys[i] = -1;
      buttonIds[i] = kOrder[i];
    }
    for (int i = 0; i < 10; ++i) {
      axisKeys[i] = -1;
      axisIds[i] = static_cast<u16>(i);
    }
  }
};

// "keyboard_bindings.dat" as the program writes it.
std::string keyboard_file(const std::array<PortBlock, 4>& ports, u32 magic = 0x444E424B, u32 version = 3) {
  std::string out;
  put_le32(out, magic);
  put_le32(out, version);
  out.resize(32, '\0');
  for (const auto& p : ports) {
    out.push_back(static_cast<char>(p.active));
    for (int i = 0; i < 12; ++i) {
      put_le32(out, static_cast<u32>(p.buttonKeys[i]));
      put_le16(out, p.buttonIds[i]);
      put_le16(out, 0);
    }
    for (int i = 0; i < 10; ++i) {
      put_le32(out, static_cast<u32>(p.axisKeys[i]));
      put_le16(out, p.axisIds[i]);
      put_le16(out, 0);
    }
  }
  return out;
}

std::array<PortBlock, 4> sample_ports() {
  std::array<PortBlock, 4> ports;
  ports[0].active = 1;
  ports[0].buttonKeys[0] = SDL_SCANCODE_SPACE;
  ports[0].axisKeys[0] = SDL_SCANCODE_D;
  ports[1].active = 1;
  ports[1].buttonKeys[4] = -2;
  ports[2].active = 1;
  ports[2].axisKeys[9] = SDL_SCANCODE_E;
  return ports;
}

s32 button_key(u32 port, u16 button) {
  u32 count = 0;
  PADSetKeyboardActive(port, true);
  PADKeyButtonBinding* table = PADGetKeyButtonBindings(port, &count);
  for (u32 i = 0; table != nullptr && i < count; ++i) {
    if (table[i].padButton == button) return table[i].keyCode;
  }
  return -100;
}

}  // namespace

TEST_F(PadTest, KeyBindingsAreFoundByButtonAndAxis) {
  PADInit();
  EXPECT_TRUE(PADSetKeyButtonBinding(1, {SDL_SCANCODE_J, PAD_BUTTON_Y, 0}));
  EXPECT_TRUE(PADSetKeyButtonBinding(1, {SDL_SCANCODE_J, PAD_BUTTON_X, 0}));
  EXPECT_FALSE(PADSetKeyButtonBinding(1, {SDL_SCANCODE_J, 0x0080, 0}));
  EXPECT_FALSE(PADSetKeyButtonBinding(4, {SDL_SCANCODE_J, PAD_BUTTON_A, 0}));
  EXPECT_TRUE(PADSetKeyAxisBinding(1, {SDL_SCANCODE_L, PAD_AXIS_RIGHT_X_POS, 0}));
  EXPECT_FALSE(PADSetKeyAxisBinding(1, {SDL_SCANCODE_L, 10, 0}));

  u32 count = 99;
  EXPECT_EQ(PADGetKeyButtonBindings(1, &count), nullptr) << "inactive keyboard";
  EXPECT_EQ(count, 99u);
  EXPECT_EQ(PADGetKeyAxisBindings(1, &count), nullptr);
  EXPECT_EQ(PADGetKeyButtonBindings(7, &count), nullptr);

  PADSetKeyboardActive(1, true);
  PADKeyButtonBinding* buttons = PADGetKeyButtonBindings(1, &count);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(count, 12u);
  for (u32 i = 0; i < 12; ++i) {
    EXPECT_EQ(buttons[i].padButton, kOrder[i]);
    bool bound = kOrder[i] == PAD_BUTTON_X || kOrder[i] == PAD_BUTTON_Y;
    EXPECT_EQ(buttons[i].keyCode, bound ? SDL_SCANCODE_J : -1) << "the same key may serve two buttons";
  }
  PADKeyAxisBinding* axes = PADGetKeyAxisBindings(1, &count);
  ASSERT_NE(axes, nullptr);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(axes[PAD_AXIS_RIGHT_X_POS].keyCode, SDL_SCANCODE_L);

  PADClearKeyBindings(1);
  EXPECT_EQ(PADGetKeyButtonBindings(1, &count), nullptr);
  EXPECT_EQ(button_key(1, PAD_BUTTON_X), -1);
}

TEST_F(PadTest, SettingManyBindingsStopsAtTheFirstUnknownEntry) {
  PADInit();
  PADKeyButtonBinding buttons[12];
  for (int i = 0; i < 12; ++i) buttons[i] = {SDL_SCANCODE_A + i, kOrder[i], 0};
  buttons[3].padButton = 0x0080;
  EXPECT_FALSE(PADSetKeyButtonBindings(0, buttons));
  EXPECT_EQ(button_key(0, PAD_BUTTON_X), SDL_SCANCODE_A + 2);
  EXPECT_EQ(button_key(0, PAD_BUTTON_START), -1);

  PADKeyAxisBinding axes[10];
  for (int i = 0; i < 10; ++i) axes[i] = {SDL_SCANCODE_1 + i, static_cast<u16>(i), 0};
  EXPECT_TRUE(PADSetKeyAxisBindings(0, axes));
  u32 count = 0;
  EXPECT_EQ(PADGetKeyAxisBindings(0, &count)[9].keyCode, SDL_SCANCODE_1 + 9);
}

TEST_F(PadTest, KeyboardFileRoundTrip) {
  PADInit();
  PADSetKeyboardActive(0, true);
  PADSetKeyButtonBinding(0, {SDL_SCANCODE_SPACE, PAD_BUTTON_A, 0});
  PADSetKeyAxisBinding(0, {SDL_SCANCODE_D, PAD_AXIS_LEFT_X_POS, 0});
  PADSetKeyboardActive(3, true);
  PADSetKeyButtonBinding(3, {PAD_KEY_MOUSE_RIGHT, PAD_BUTTON_START, 0});
  PADSerializeMappings();

  std::string bytes = testing_support::read_file(config_path("keyboard_bindings.dat"));
  auto expected_ports = std::array<PortBlock, 4>{};
  expected_ports[0].active = 1;
  expected_ports[0].buttonKeys[0] = SDL_SCANCODE_SPACE;
  expected_ports[0].axisKeys[0] = SDL_SCANCODE_D;
  expected_ports[3].active = 1;
  expected_ports[3].buttonKeys[4] = PAD_KEY_MOUSE_RIGHT;
  EXPECT_EQ(bytes.size(), 740u);
  EXPECT_EQ(bytes, keyboard_file(expected_ports));

  dadaza::pad::internal::reset();
  dadaza::pad::set_keyboard_mouse_source(&pad_test::kScriptedKeys);
  PADInit();
  u32 count = 0;
  ASSERT_NE(PADGetKeyButtonBindings(0, &count), nullptr);
  EXPECT_EQ(button_key(0, PAD_BUTTON_A), SDL_SCANCODE_SPACE);
  EXPECT_EQ(PADGetKeyAxisBindings(0, &count)[0].keyCode, SDL_SCANCODE_D);
  EXPECT_EQ(button_key(3, PAD_BUTTON_START), PAD_KEY_MOUSE_RIGHT);
  EXPECT_EQ(PADGetKeyButtonBindings(1, &count), nullptr);
}

TEST_F(PadTest, KeyboardFileIsReadOnlyOncePerProcess) {
  testing_support::write_file(config_path("keyboard_bindings.dat"), keyboard_file(sample_ports()));
  PADInit();
  EXPECT_EQ(button_key(0, PAD_BUTTON_A), SDL_SCANCODE_SPACE);
  PADClearKeyBindings(0);
  PADInit();
  EXPECT_EQ(button_key(0, PAD_BUTTON_A), -1);
}

struct BadFileCase {
  std::string name;
  std::string bytes;
  std::string warning;
};

class PadKeyboardFileRejected : public PadTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PadKeyboardFileRejected, ChangesNothing) {
  testing_support::write_file(config_path("keyboard_bindings.dat"), GetParam().bytes);
  PADInit();
  EXPECT_TRUE(logged(GetParam().warning)) << GetParam().warning;
  u32 count = 0;
  for (u32 port = 0; port < 4; ++port) EXPECT_EQ(PADGetKeyButtonBindings(port, &count), nullptr) << port;
  EXPECT_EQ(button_key(0, PAD_BUTTON_A), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PadKeyboardFileRejected,
    ::testing::Values(
        BadFileCase{"WrongMagic", keyboard_file(sample_ports(), 0x44524F57), "keyboard_bindings.dat: invalid magic"},
        BadFileCase{"ShortMagic", "KB", "keyboard_bindings.dat: invalid magic"},
        BadFileCase{"Version2", keyboard_file(sample_ports(), 0x444E424B, 2),
                    "keyboard_bindings.dat: version mismatch (expected 3, got 2)"},
        // Ends inside port 2's block: ports 0 and 1 stay unloaded too.
        BadFileCase{"TruncatedInPort2", keyboard_file(sample_ports()).substr(0, 32 + 177 * 2 + 50),
                    "keyboard_bindings.dat: truncated bindings for port 2"},
        BadFileCase{"HeaderOnly", keyboard_file(sample_ports()).substr(0, 8),
                    "keyboard_bindings.dat: truncated bindings for port 0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PadTest, KeyboardFileCorruptIdentifiersResetThatPart) {
  auto ports = sample_ports();
  ports[0].buttonIds[0] = PAD_BUTTON_B;  // A and B swapped
  ports[0].buttonIds[1] = PAD_BUTTON_A;
  ports[2].axisIds[3] = 7;
  ports[2].buttonKeys[1] = SDL_SCANCODE_X;
  testing_support::write_file(config_path("keyboard_bindings.dat"), keyboard_file(ports));
  PADInit();
  EXPECT_TRUE(logged("keyboard_bindings.dat port=0: corrupt button identifiers, resetting to defaults"));
  EXPECT_TRUE(logged("keyboard_bindings.dat port=2: corrupt axis identifiers, resetting to defaults"));
  u32 count = 0;
  // Port 0 keeps its axis binding; its buttons are unbound in console order.
  ASSERT_NE(PADGetKeyAxisBindings(0, &count), nullptr);
  EXPECT_EQ(PADGetKeyAxisBindings(0, &count)[0].keyCode, SDL_SCANCODE_D);
  PADKeyButtonBinding* buttons = PADGetKeyButtonBindings(0, &count);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(buttons[i].padButton, kOrder[i]);
    EXPECT_EQ(buttons[i].keyCode, -1);
  }
  // Port 2 keeps its buttons; its axes are unbound.
  EXPECT_EQ(PADGetKeyButtonBindings(2, &count)[1].keyCode, SDL_SCANCODE_X);
  PADKeyAxisBinding* axes = PADGetKeyAxisBindings(2, &count);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(axes[i].padAxis, i);
    EXPECT_EQ(axes[i].keyCode, -1);
  }
}

TEST_F(PadTest, KeyboardFileActivePortWithoutBindingsLoadsInactive) {
  auto ports = sample_ports();
  ports[1].buttonKeys[4] = -1;
  testing_support::write_file(config_path("keyboard_bindings.dat"), keyboard_file(ports));
  PADInit();
  u32 count = 0;
  EXPECT_EQ(PADGetKeyButtonBindings(1, &count), nullptr);
  EXPECT_NE(PADGetKeyButtonBindings(0, &count), nullptr);
  EXPECT_NE(PADGetKeyButtonBindings(2, &count), nullptr);
}

TEST_F(PadTest, WithoutConfigFolderNothingIsReadOrWritten) {
  testing_support::write_file(config_path("keyboard_bindings.dat"), keyboard_file(sample_ports()));
  dadaza::g_config.configDir = nullptr;
  PADInit();
  EXPECT_EQ(button_key(0, PAD_BUTTON_A), -1);
  std::filesystem::remove(config_path("keyboard_bindings.dat"));
  PADSerializeMappings();
  EXPECT_FALSE(std::filesystem::exists(config_path("keyboard_bindings.dat")));
}

TEST_F(PadTest, KeyboardFileWriteFailureKeepsTheOldFile) {
  // The configuration "folder" is a file: nothing can be written beside it.
  testing_support::write_file(config_path("blocker"), "x");
  std::string blocked = config_path("blocker").string();
  dadaza::g_config.configDir = blocked.c_str();
  PADInit();
  PADSerializeMappings();
  bool warned = false;
  for (const auto& line : pad_test::log_lines()) {
    warned = warned || line.text.rfind("save_keyboard_bindings: failed to open " + blocked, 0) == 0;
  }
  EXPECT_TRUE(warned);
  EXPECT_EQ(testing_support::read_file(config_path("blocker")), "x");
}
