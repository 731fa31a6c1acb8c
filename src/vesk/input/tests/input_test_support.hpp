#pragma once
// A scripted host for the input tests, and a fixture that registers the settings record, points the
// configuration at a temporary folder and puts every input module back to a fresh start.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "d/d_camera.h"
#include "testing/temp_dir.hpp"
#include "vesk/globals.hpp"
#include "vesk/input/action_binds.hpp"
#include "vesk/input/gyro.hpp"
#include "vesk/input/host_input.hpp"
#include "vesk/input/menu_pointer.hpp"
#include "vesk/input/mouse.hpp"
#include "vesk/settings/settings.hpp"

namespace input_test {

class FakeHost : public vesk::input::HostInput {
 public:
  FakeHost() { keys.fill(0); }

  const uint8_t* keyboard_state(int* count) override {
    *count = static_cast<int>(keys.size());
    return keys.data();
  }
  uint32_t mouse_buttons() override { return mouseMask; }
  std::optional<bool> gamepad_button(int port, int button) override {
    if (!padPresent[static_cast<size_t>(port)]) return std::nullopt;
    auto it = padButtons.find({port, button});
    return it != padButtons.end() && it->second;
  }
  const PADKeyButtonBinding* key_bindings(uint32_t port, uint32_t* count) override {
    if (port >= 4 || !keyboardPort[port]) return nullptr;
    *count = PAD_BUTTON_COUNT;
    return keyTables[port].data();
  }
  size_t controller_count() override { return controllers; }
  bool any_document_visible() override { return documentVisible; }
  int overlay_window_count() override { return overlayWindows; }
  void set_overlay_cursor_change(bool allowed) override { overlayCursorChange = allowed; }
  std::optional<vesk::input::FrontendContext> frontend_context() override { return frontend; }
  bool has_window() override { return window; }
  bool window_focused() override { return window && focused; }
  vesk::input::WindowSize window_size() override { return size; }
  bool relative_mouse_mode() override { return relative; }
  void set_mouse_grab(bool grab) override { grabbed = grab; }
  void set_relative_mouse_mode(bool on) override {
    if (relativeRefused) return;
    relative = on;
  }
  void warp_mouse(float x, float y) override { warps.emplace_back(x, y); }
  void relative_mouse_state(float* dx, float* dy) override {
    *dx = motionX;
    *dy = motionY;
    motionX = motionY = 0.0f;
    ++relativeReads;
  }
  bool cursor_visible() override { return cursorShown; }
  void show_cursor() override {
    cursorShown = true;
    ++cursorCalls;
  }
  void hide_cursor() override {
    cursorShown = false;
    ++cursorCalls;
  }
  bool pad_has_led(int port) override { return led[static_cast<size_t>(port)]; }
  void pad_set_color(int port, uint8_t r, uint8_t g, uint8_t b) override {
    colors.push_back({static_cast<uint8_t>(port), r, g, b});
  }
  bool pad_has_sensor(int port, int type) override { return port == 0 && sensors[static_cast<size_t>(type)]; }
  bool pad_set_sensor_enabled(int port, int type, bool enabled) override {
    if (port != 0 || !sensors[static_cast<size_t>(type)]) return false;
    sensorOn[static_cast<size_t>(type)] = enabled;
    return true;
  }
  bool pad_get_sensor_data(int port, int type, float* values, int count) override {
    if (port != 0 || !sensorOn[static_cast<size_t>(type)] || sensorFails) return false;
    const auto& sample = type == 2 ? gyroSample : accelSample;
    for (int i = 0; i < count && i < 3; ++i) values[i] = sample[static_cast<size_t>(i)];
    return true;
  }
  int64_t now_ns() override { return now; }

  // Keyboard and mouse.
  std::array<uint8_t, 512> keys;
  uint32_t mouseMask = 0;
  std::array<bool, 4> keyboardPort{};
  std::array<std::array<PADKeyButtonBinding, PAD_BUTTON_COUNT>, 4> keyTables{};
  // Gamepads.
  std::array<bool, 4> padPresent{};
  std::map<std::pair<int, int>, bool> padButtons;
  size_t controllers = 0;
  // Frontend and overlay.
  bool documentVisible = false;
  int overlayWindows = 0;
  bool overlayCursorChange = true;
  std::optional<vesk::input::FrontendContext> frontend = vesk::input::FrontendContext{608.0f, 448.0f, 1.0f};
  // Window and mouse.
  bool window = true;
  bool focused = true;
  vesk::input::WindowSize size{1216, 896};
  bool relative = false;
  bool relativeRefused = false;
  bool grabbed = false;
  std::vector<std::pair<float, float>> warps;
  float motionX = 0.0f;
  float motionY = 0.0f;
  int relativeReads = 0;
  bool cursorShown = true;
  int cursorCalls = 0;
  // Pad light and sensors.
  std::array<bool, 4> led{};
  std::vector<std::array<uint8_t, 4>> colors;
  std::array<bool, 3> sensors{};
  std::array<bool, 3> sensorOn{};
  bool sensorFails = false;
  std::array<float, 3> gyroSample{};
  std::array<float, 3> accelSample{};
  int64_t now = 1'000'000'000;
};

// Back to the default value as a user value: the settings live for the whole process.
template <typename T>
void restore_default(vesk::config::ConfigVar<T>& var) {
  var.setValue(var.getDefaultValue(), true);
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    m_savedPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir.path();
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
    vesk::GameSettings& g = vesk::getSettings().game;
    restore_default(g.enableMenuPointer);
    restore_default(g.enableMouseCamera);
    restore_default(g.enableMouseAim);
    restore_default(g.mouseAimSensitivity);
    restore_default(g.mouseCameraSensitivity);
    restore_default(g.invertMouseY);
    restore_default(g.enableMirrorMode);
    restore_default(g.enableGyroAim);
    restore_default(g.enableGyroRollgoal);
    restore_default(g.gyroSensitivityX);
    restore_default(g.gyroSensitivityY);
    restore_default(g.gyroSensitivityRollgoal);
    restore_default(g.gyroSmoothing);
    restore_default(g.gyroDeadband);
    restore_default(g.gyroInvertPitch);
    restore_default(g.gyroInvertYaw);
    restore_default(g.autoSave);
    restore_default(g.enableFrameInterpolation);
    restore_default(g.enableMoveVoruCombo);
    restore_default(g.enableQuickTransform);
    restore_default(g.enableTeleportCombo);
    restore_default(g.moonJump);
    for (auto& led : g.enableLED) restore_default(led);
    restore_default(vesk::getSettings().video.maxFrameRate);
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) {
      if (std::string_view(var.getName()).rfind("actionBindings.", 0) == 0) {
        restore_default(static_cast<vesk::config::ConfigVar<int>&>(var));
      }
    });
    vesk::getTransientSettings() = vesk::TransientSettings{};
    vesk::input::set_host(&m_host);
    vesk::input::internal::reset_action_state();
    vesk::menu_pointer::internal::reset();
    vesk::mouse::internal::reset();
    vesk::gyro::internal::reset();
    dCam_setBody(&m_camera);
    m_camera = dCamera_c();
  }

  void TearDown() override {
    dCam_setBody(nullptr);
    vesk::input::set_host(nullptr);
    vesk::config::shutdown();
    vesk::ConfigPath = m_savedPath;
  }

  bool config_file_written() const { return std::filesystem::exists(m_dir.path() / "config.json"); }

  FakeHost m_host;
  dCamera_c m_camera;
  testing_support::TempDir m_dir;
  std::filesystem::path m_savedPath;
};

}  // namespace input_test
