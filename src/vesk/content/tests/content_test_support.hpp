#pragma once
// Shared set-up of the content tests: the settings they read are registered, the host log is recorded.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "narwick/dvd.h"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log_config.hpp"

namespace content_test {

class LogRecorder : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override {
    std::lock_guard lock(mutex);
    lines.push_back(std::string(zuzuvavi::to_string(m.level)) + " " + std::string(m.module) + ": " +
                    std::string(m.text));
  }
  void flush() override {}

  bool contains(const std::string& text) {
    std::lock_guard lock(mutex);
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  size_t count(const std::string& text) {
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const auto& line : lines) {
      n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex);
    lines.clear();
  }

  std::mutex mutex;
  std::vector<std::string> lines;
};

inline LogRecorder& log_recorder() {
  static std::shared_ptr<LogRecorder> recorder = [] {
    zuzuvavi::log::Options options;
    options.level = zuzuvavi::LogLevel::trace;
    options.console = true;  // death tests read fatal lines from standard error
    zuzuvavi::log::init(options);
    auto r = std::make_shared<LogRecorder>();
    zuzuvavi::log::add_sink(r);
    return r;
  }();
  return *recorder;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_recorder().clear();
    vesk::config::shutdown();
    auto& settings = vesk::getSettings();
    vesk::config::Register(settings.backend.hdContentPath);
    vesk::config::Register(settings.game.language);
    // The HD resolution is cached by the setting's text; a text of this test's own clears what an earlier test
    // left there.
    settings.backend.hdContentPath.setValue((m_dir / "unset").string());
    vesk::avhd_active();
    settings.backend.hdContentPath.setValue("");
    settings.game.language.setValue(vesk::GameLanguage::English);
    m_savedConfigPath = vesk::ConfigPath;
    vesk::ConfigPath.clear();
    dadaza_dvd_close();
  }
  void TearDown() override {
    dadaza_dvd_close();
    vesk::ConfigPath = m_savedConfigPath;
    vesk::config::shutdown();
  }

  void set_hd_path(const std::filesystem::path& path) { vesk::getSettings().backend.hdContentPath.setValue(path.string()); }
  void set_language(vesk::GameLanguage language) { vesk::getSettings().game.language.setValue(language); }

  testing_support::TempDir m_dir;

 private:
  std::filesystem::path m_savedConfigPath;
};

}  // namespace content_test
