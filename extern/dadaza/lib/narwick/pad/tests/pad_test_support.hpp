#pragma once
// Shared fixture of the PAD tests: a fresh PAD state, a configuration folder, scripted keys and mouse,
// and the lines the layer logs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "narwick/pad.h"
#include "narwick/pad/pad_internal.hpp"
#include "testing/temp_dir.hpp"

namespace pad_test {

struct LogLine {
  DadazaLogLevel level;
  std::string module;
  std::string text;
};

inline std::vector<LogLine>& log_lines() {
  static std::vector<LogLine> lines;
  return lines;
}

inline void record_log(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  log_lines().push_back({level, module, std::string(message, length)});
}

// Scripted keyboard and mouse.
struct Keys {
  static std::array<uint8_t, 512>& state() {
    static std::array<uint8_t, 512> keys{};
    return keys;
  }
  static uint32_t& mouse() {
    static uint32_t buttons = 0;
    return buttons;
  }
  static const u8* keyboard(int* length) {
    *length = static_cast<int>(state().size());
    return state().data();
  }
  static u32 mouse_buttons() { return mouse(); }
};

inline const dadaza::pad::KeyboardMouseSource kScriptedKeys{&Keys::keyboard, &Keys::mouse_buttons};

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dadaza::pad::internal::reset();
    Keys::state().fill(0);
    Keys::mouse() = 0;
    dadaza::pad::set_keyboard_mouse_source(&kScriptedKeys);
    log_lines().clear();
    m_configDir = m_dir.path().string();
    dadaza::g_config = {};
    dadaza::g_config.configDir = m_configDir.c_str();
    dadaza::g_config.logSink = &record_log;
    dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
  }

  void TearDown() override {
    dadaza::pad::internal::reset();
    dadaza::g_config = {};
  }

  std::filesystem::path config_path(const std::string& name) const { return m_dir / name; }

  std::array<PADStatus, 4> read() {
    std::array<PADStatus, 4> status{};
    m_lastMask = PADRead(status.data());
    return status;
  }

  static bool logged(const std::string& text) {
    for (const auto& line : log_lines()) {
      if (line.text == text) return true;
    }
    return false;
  }

  static bool no_warnings() {
    for (const auto& line : log_lines()) {
      if (line.level >= DADAZA_LOG_WARNING) return false;
    }
    return true;
  }

  testing_support::TempDir m_dir;
  std::string m_configDir;
  u32 m_lastMask = 0;
};

inline void put_le16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
inline void put_le32(std::string& out, uint32_t value) {
  put_le16(out, value & 0xFFFF);
  put_le16(out, value >> 16);
}

}  // namespace pad_test
