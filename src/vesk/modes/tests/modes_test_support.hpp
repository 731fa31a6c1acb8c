#pragma once
// A fixture that registers the settings record with the configuration in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_dir.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace modes_test {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    m_savedPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir.path();
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
  }
  void TearDown() override {
    vesk::config::shutdown();
    vesk::ConfigPath = m_savedPath;
  }
  bool config_written() const { return std::filesystem::exists(m_dir.path() / "config.json"); }
  void forget_config_file() { std::filesystem::remove(m_dir.path() / "config.json"); }

  testing_support::TempDir m_dir;
  std::filesystem::path m_savedPath;
};

}  // namespace modes_test
