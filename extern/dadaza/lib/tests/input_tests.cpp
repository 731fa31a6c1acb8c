#include <gtest/gtest.h>

#include <SDL.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/input.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"

namespace {

using namespace dadaza::input;
using dadaza::input::detail::Candidate;
using dadaza::input::detail::Match;

// GUID texts in SDL's standard form: bus, crc, vendor, 0, product, 0, version, driver.
const std::string kXboxUsb = "030000005e0400008e02000014010000";        // 045e:028e on USB
const std::string kXboxBluetooth = "050000005e0400008e02000000006800";  // same pad over Bluetooth
const std::string kOtherPad = "030000004c050000cc09000011810000";       // 054c:09cc
const std::string kNoVendor = "03000000000000000000000000000000";

std::vector<uint8_t> file_bytes(uint32_t magic, uint32_t version, const std::vector<std::pair<uint8_t, std::string>>& ports,
                                bool withRumble, uint16_t low = 0x1111, uint16_t high = 0x2222) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  auto text = [&](const std::string& t) {
    u32(static_cast<uint32_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  };
  u32(magic);
  u32(version);
  for (const auto& [mode, guid] : ports) {
    out.push_back(mode);
    text(guid);
    text("");
  }
  if (withRumble) {
    out.push_back(static_cast<uint8_t>(low));
    out.push_back(static_cast<uint8_t>(low >> 8));
    out.push_back(static_cast<uint8_t>(high));
    out.push_back(static_cast<uint8_t>(high >> 8));
  }
  return out;
}

std::vector<std::pair<uint8_t, std::string>> four_ports(uint8_t mode1 = 0, const std::string& guid1 = "") {
  return {{mode1, guid1}, {0, ""}, {2, kXboxUsb}, {1, ""}};
}

TEST(PortPreferenceFile, ReadsVersionsTwoAndThree) {
  auto v3 = dadaza::input::detail::parse_port_preferences(file_bytes(kPortPreferencesMagic, 3, four_ports(), true));
  ASSERT_TRUE(v3.has_value());
  EXPECT_EQ(v3->ports[2].mode, PortMode::Device);
  EXPECT_EQ(v3->ports[2].identity.guid, kXboxUsb);
  EXPECT_EQ(v3->ports[3].mode, PortMode::Empty);
  ASSERT_TRUE(v3->rumble.has_value());
  EXPECT_EQ(v3->rumble->low, 0x1111);
  EXPECT_EQ(v3->rumble->high, 0x2222);

  auto v2 = dadaza::input::detail::parse_port_preferences(file_bytes(kPortPreferencesMagic, 2, four_ports(), false));
  ASSERT_TRUE(v2.has_value());
  EXPECT_FALSE(v2->rumble.has_value());
  EXPECT_EQ(v2->ports[2].identity.guid, kXboxUsb);
}

TEST(PortPreferenceFile, MalformedFilesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> truncated = file_bytes(kPortPreferencesMagic, 3, four_ports(), true);
  truncated.pop_back();
  const Case cases[] = {
      {"bad magic", file_bytes(0x54525044, 3, four_ports(), true)},
      {"version 4", file_bytes(kPortPreferencesMagic, 4, four_ports(), true)},
      {"version 1", file_bytes(kPortPreferencesMagic, 1, four_ports(), true)},
      {"257-byte GUID", file_bytes(kPortPreferencesMagic, 3, four_ports(2, std::string(257, 'a')), true)},
      {"mode 3", file_bytes(kPortPreferencesMagic, 3, four_ports(3, kXboxUsb), true)},
      {"missing rumble", file_bytes(kPortPreferencesMagic, 3, four_ports(), false)},
      {"truncated", truncated},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(dadaza::input::detail::parse_port_preferences(c.bytes).has_value()) << c.what;
  }
  EXPECT_TRUE(dadaza::input::detail::parse_port_preferences(file_bytes(kPortPreferencesMagic, 3, four_ports(2, std::string(256, 'a')), true))
                  .has_value());
}

TEST(PortPreferenceFile, WritingCutsStringsAndRoundTrips) {
  std::array<PortPreference, 4> ports{};
  ports[1] = {PortMode::Device, {std::string(300, 'g'), "abc"}};
  ports[0].mode = PortMode::Empty;
  auto bytes = dadaza::input::detail::serialize_port_preferences(ports, {7, 9});
  auto parsed = dadaza::input::detail::parse_port_preferences(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->ports[0].mode, PortMode::Empty);
  EXPECT_EQ(parsed->ports[1].identity.guid, std::string(256, 'g'));
  EXPECT_EQ(parsed->ports[1].identity.serial, "abc");
  EXPECT_EQ(parsed->rumble->low, 7);
  EXPECT_EQ(parsed->rumble->high, 9);
}

TEST(ControllerIdentity, SerialsNormaliseAndEmptyNeverMatches) {
  EXPECT_EQ(dadaza::input::detail::normalize_serial("AB-CD:EF"), "abcdef");
  EXPECT_EQ(dadaza::input::detail::normalize_serial(nullptr), "");
  EXPECT_TRUE(dadaza::input::detail::serials_match("AB-CD:EF", "abcdef"));
  EXPECT_FALSE(dadaza::input::detail::serials_match("", ""));
  EXPECT_FALSE(dadaza::input::detail::serials_match("abc", ""));
}

TEST(ControllerIdentity, StrongAndWeakMatches) {
  struct Case {
    ControllerIdentity remembered;
    ControllerIdentity candidate;
    Match expected;
  };
  const Case cases[] = {
      {{kXboxUsb, ""}, {kXboxUsb, ""}, Match::Strong},
      {{kXboxUsb, ""}, {kXboxUsb, "anything"}, Match::Strong},
      {{kXboxUsb, "abcdef"}, {kXboxUsb, "AB-CD:EF"}, Match::Strong},
      {{kXboxUsb, "abcdef"}, {kXboxUsb, ""}, Match::None},
      {{kXboxUsb, "abcdef"}, {kXboxUsb, "123"}, Match::None},
      {{kXboxUsb, "abcdef"}, {kXboxBluetooth, "AB-CD:EF"}, Match::Weak},
      {{kXboxUsb, ""}, {kXboxBluetooth, ""}, Match::None},
      {{kXboxUsb, "abcdef"}, {kOtherPad, "abcdef"}, Match::None},
      {{kNoVendor, "abcdef"}, {kNoVendor + "", "abcdef"}, Match::Strong},
      {{kNoVendor, "abcdef"}, {"05000000000000000000000000000000", "abcdef"}, Match::None},
      {{"", ""}, {"", ""}, Match::None},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(dadaza::input::detail::compare_identity(cases[i].remembered, cases[i].candidate), cases[i].expected) << "case " << i;
  }
}

std::array<PortPreference, 4> prefs_with(uint32_t port, PortMode mode, ControllerIdentity identity = {}) {
  std::array<PortPreference, 4> prefs{};
  prefs[port] = {mode, std::move(identity)};
  return prefs;
}

TEST(PortAssignment, ReconnectThroughAnotherDriverKeepsPortByWeakMatch) {
  auto prefs = prefs_with(1, PortMode::Device, {kXboxUsb, "abcdef"});
  std::vector<Candidate> pads = {{10, 0, {kOtherPad, ""}, "other"}, {11, 2, {kXboxBluetooth, "AB:CD:EF"}, "xbox"}};
  EXPECT_FALSE(dadaza::input::detail::assign_ports(prefs, pads).has_value());
  EXPECT_EQ(pads[0].playerIndex, 0);
  EXPECT_EQ(pads[1].playerIndex, 1);
}

TEST(PortAssignment, StrongMatchWinsOverEarlierWeakMatch) {
  auto prefs = prefs_with(1, PortMode::Device, {kXboxUsb, ""});
  std::vector<Candidate> pads = {{10, -1, {kXboxBluetooth, ""}, "bt"}, {11, -1, {kXboxUsb, ""}, "usb"}};
  auto autoAssigned = dadaza::input::detail::assign_ports(prefs, pads);
  EXPECT_EQ(pads[1].playerIndex, 1);
  ASSERT_TRUE(autoAssigned.has_value());
  EXPECT_EQ(*autoAssigned, 10u);
  EXPECT_EQ(pads[0].playerIndex, 0);
}

TEST(PortAssignment, TwoIdenticalPadsFirstInRegistryOrderTakesThePort) {
  auto prefs = prefs_with(2, PortMode::Device, {kXboxUsb, ""});
  std::vector<Candidate> pads = {{20, 1, {kXboxUsb, ""}, "a"}, {21, 3, {kXboxUsb, ""}, "b"}};
  auto autoAssigned = dadaza::input::detail::assign_ports(prefs, pads);
  EXPECT_EQ(pads[0].playerIndex, 2);
  // The other keeps SDL's numbering unless port 1 is free for it: here it is.
  EXPECT_EQ(pads[1].playerIndex, 3);
  EXPECT_FALSE(autoAssigned.has_value());

  std::vector<Candidate> later = {{20, 1, {kXboxUsb, ""}, "a"}, {21, -1, {kXboxUsb, ""}, "b"}};
  auto second = dadaza::input::detail::assign_ports(prefs, later);
  EXPECT_EQ(later[0].playerIndex, 2);
  EXPECT_EQ(later[1].playerIndex, 0);
  EXPECT_EQ(second, std::optional<uint32_t>(21));
}

TEST(PortAssignment, EmptyPortOneIsNeverAutoAssigned) {
  auto prefs = prefs_with(0, PortMode::Empty);
  std::vector<Candidate> pads = {{30, 0, {kXboxUsb, ""}, "a"}, {31, -1, {kOtherPad, ""}, "b"}};
  EXPECT_FALSE(dadaza::input::detail::assign_ports(prefs, pads).has_value());
  EXPECT_EQ(pads[0].playerIndex, -1);
  EXPECT_EQ(pads[1].playerIndex, -1);
}

TEST(PortAssignment, AllUnsetLeavesSdlNumbering) {
  std::array<PortPreference, 4> prefs{};
  std::vector<Candidate> pads = {{40, 3, {kXboxUsb, ""}, "a"}, {41, -1, {kOtherPad, ""}, "b"}};
  EXPECT_FALSE(dadaza::input::detail::assign_ports(prefs, pads).has_value());
  EXPECT_EQ(pads[0].playerIndex, 3);
  EXPECT_EQ(pads[1].playerIndex, -1);
}

// Gamepads as SDL's virtual joysticks, under the dummy video driver.
class ControllerRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedConfig = dadaza::g_config;
    m_folder = m_dir.path().string();
    dadaza::g_config.configDir = m_folder.c_str();
    internal::reset();
    initialize();
  }

  void TearDown() override {
    internal::reset();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) {
        SDL_JoystickDetachVirtual(i);
      }
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    dadaza::g_config = m_savedConfig;
  }

  static int attach(uint16_t vendor, uint16_t product, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
  }

  testing_support::TempDir m_dir;
  std::string m_folder;
  DadazaConfig m_savedConfig{};
};

TEST_F(ControllerRegistry, AddsAdapterPadWithItsDefaults) {
  testing_support::SdkLogCapture log;
  int index = attach(0x057E, 0x0337, "Adapter Pad");
  ASSERT_GE(index, 0) << SDL_GetError();
  uint32_t instance = add_controller(index);
  ASSERT_NE(instance, kInvalidInstance);
  EXPECT_EQ(controller_count(), 1u);
  const GameController& pad = g_GameControllers.at(instance);
  EXPECT_TRUE(pad.isVantorAdapter);
  EXPECT_EQ(pad.instanceId, instance);
  EXPECT_EQ(pad.vendorId, 0x057E);
  EXPECT_EQ(pad.productId, 0x0337);
  EXPECT_EQ(pad.deadZones.triggerThresholdsEnabled, 0);
  EXPECT_EQ(pad.deadZones.stickDeadZone, 8000);
  EXPECT_EQ(pad.deadZones.leftTriggerThreshold, 31150);
  EXPECT_EQ(pad.rumbleLow, 0x7FFF);
  EXPECT_TRUE(pad.ledDirty);
  EXPECT_FALSE(pad.mappingLoaded);
  EXPECT_TRUE(is_vantor(instance));
  EXPECT_EQ(controller_type(instance), 11);
  EXPECT_EQ(controller_name(instance), "Adapter Pad");
  EXPECT_TRUE(log.contains(fmt::format("Added controller 'Adapter Pad' (instance {}, vid 057e, pid 0337, type 11)", instance)));

  remove_controller(instance);
  EXPECT_EQ(controller_count(), 0u);
  EXPECT_TRUE(log.contains(fmt::format("Removed controller 'Adapter Pad' (instance {})", instance)));
  remove_controller(instance);  // unknown ids are ignored
}

TEST_F(ControllerRegistry, RefusesTheMediaRemote) {
  int index = attach(0x05AC, 0x0003, "Remote");
  ASSERT_GE(index, 0);
  EXPECT_EQ(add_controller(index), kInvalidInstance);
  EXPECT_EQ(controller_count(), 0u);
  EXPECT_EQ(add_controller(99), kInvalidInstance);
}

TEST_F(ControllerRegistry, RememberedPortSurvivesARestart) {
  uint32_t a = add_controller(attach(0x045E, 0x028E, "Pad A"));
  uint32_t b = add_controller(attach(0x054C, 0x09CC, "Pad B"));
  ASSERT_NE(a, kInvalidInstance);
  ASSERT_NE(b, kInvalidInstance);
  persist_controller_for_player(2, &g_GameControllers.at(b));
  auto bytes = testing_support::read_file(m_dir / "controller_ports.dat");
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 4), "CPRT");
  // Remembering a choice does not move anything by itself.
  EXPECT_EQ(player_index(b), 1);

  // A new run: the preferences come back from the file.
  internal::reset();
  uint32_t b2 = add_controller(SDL_NumJoysticks() - 1);
  uint32_t a2 = add_controller(SDL_NumJoysticks() - 2);
  EXPECT_EQ(controller_name(b2), "Pad B");
  EXPECT_EQ(player_index(b2), 2);
  EXPECT_EQ(player_index(a2), 0);
  EXPECT_EQ(get_controller_for_player(2)->instanceId, b2);
  EXPECT_EQ(port_preference(2).mode, PortMode::Device);
}

TEST_F(ControllerRegistry, EmptyPortOneStaysFree) {
  uint32_t a = add_controller(attach(0x045E, 0x028E, "Pad A"));
  persist_controller_for_player(0, nullptr);
  remove_controller(a);
  a = add_controller(SDL_NumJoysticks() - 1);
  EXPECT_EQ(get_controller_for_player(0), nullptr);
  EXPECT_NE(player_index(a), 0);
  persist_controller_for_player(7, nullptr);  // ignored
}

TEST_F(ControllerRegistry, VersionTwoFileKeepsDeviceRumbleAndBadFileWarnsOnce) {
  testing_support::write_file(m_dir / "controller_ports.dat",
                              std::string(reinterpret_cast<const char*>(file_bytes(kPortPreferencesMagic, 2, four_ports(), false).data()),
                                          file_bytes(kPortPreferencesMagic, 2, four_ports(), false).size()));
  uint16_t low = 0;
  uint16_t high = 0;
  get_device_rumble_intensity(&low, &high);
  EXPECT_EQ(low, 0x8000);
  EXPECT_EQ(high, 0x8000);
  EXPECT_EQ(port_preference(2).mode, PortMode::Device);
  set_device_rumble_intensity(0x100, 0x200);
  auto written = testing_support::read_file(m_dir / "controller_ports.dat");
  auto parsed = dadaza::input::detail::parse_port_preferences({reinterpret_cast<const uint8_t*>(written.data()), written.size()});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->rumble->low, 0x100);
  EXPECT_EQ(parsed->ports[2].identity.guid, kXboxUsb);

  internal::reset();
  testing_support::SdkLogCapture log;
  testing_support::write_file(m_dir / "controller_ports.dat", "CPRT\x04");
  get_device_rumble_intensity(&low, &high);
  get_device_rumble_intensity(&low, &high);
  EXPECT_EQ(low, 0x8000);
  EXPECT_EQ(log.count("Ignoring invalid controller port preference file '" + (m_dir / "controller_ports.dat").string() + "'"), 1u);
  EXPECT_EQ(port_preference(2).mode, PortMode::Unset);
}

TEST_F(ControllerRegistry, MouseScrollIsKept) {
  set_mouse_scroll(1.5f, -2.0f);
  float x = 0;
  float y = 0;
  get_mouse_scroll(&x, &y);
  EXPECT_FLOAT_EQ(x, 1.5f);
  EXPECT_FLOAT_EQ(y, -2.0f);
}

}  // namespace

TEST(InputPortsFuzzSeeds, WrittenFromTheSerializer) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  std::array<dadaza::input::PortPreference, 4> ports{};
  ports[0].identity = {"03000000771200000100000000000000", "serial-1"};
  ports[2].mode = static_cast<dadaza::input::PortMode>(2);
  ports[2].identity.guid = "0300000077120000ffff000000000000";
  const auto v3 = dadaza::input::detail::serialize_port_preferences(ports, {0x1111, 0x2222});
  const auto v2 = file_bytes(kPortPreferencesMagic, 2, four_ports(1, "0300000077120000"), false);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/ports", {
      {"version3.dat", std::string(v3.begin(), v3.end())},
      {"version2.dat", std::string(v2.begin(), v2.end())},
  });
}
