#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"

namespace {
struct Line {
  DadazaLogLevel level;
  std::string module;
  std::string text;
};
std::vector<Line> g_lines;
void record(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  g_lines.push_back({level, module, std::string(message, length)});
}

class SdkLogging : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    dadaza::g_config = {};
  }
  void TearDown() override { dadaza::g_config = {}; }
};
}  // namespace

TEST_F(SdkLogging, LevelNames) {
  EXPECT_EQ(dadaza::log_level_name(DADAZA_LOG_WARNING), "warning");
  EXPECT_EQ(dadaza::log_level_name(DADAZA_LOG_FATAL), "fatal");
  EXPECT_EQ(dadaza::log_level_name(7), "unknown");
}

TEST_F(SdkLogging, ReportsGoToTheSinkAboveTheLevel) {
  dadaza::g_config.logSink = &record;
  dadaza::g_config.logLevel = DADAZA_LOG_INFO;
  const dadaza::Module log("dadaza::input");
  log.report(DADAZA_LOG_DEBUG, "hidden {}", 1);
  log.report(DADAZA_LOG_WARNING, "pad {:04x} of {}", 0x2a, "one");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].level, DADAZA_LOG_WARNING);
  EXPECT_EQ(g_lines[0].module, "dadaza::input");
  EXPECT_EQ(g_lines[0].text, "pad 002a of one");
}

TEST_F(SdkLogging, NullModuleBecomesEmpty) {
  dadaza::g_config.logSink = &record;
  dadaza::log_internal(DADAZA_LOG_INFO, nullptr, "x", 1);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].module, "");
}

TEST_F(SdkLogging, WithoutSinkLinesGoToStandardError) {
  testing::internal::CaptureStderr();
  dadaza::Module("dadaza::window").report(DADAZA_LOG_WARNING, "lost {}", "focus");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] [dadaza::window] lost focus");
}

TEST_F(SdkLogging, FatalAbortsWhateverTheLevel) {
  EXPECT_DEATH(
      {
        dadaza::g_config.logLevel = 99;
        dadaza::Module("dadaza").fatal("no {}", "window");
      },
      "\\[fatal\\] \\[dadaza\\] no window");
}
