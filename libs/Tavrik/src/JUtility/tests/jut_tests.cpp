#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JUtility/JUTConsole.h"
#include "JUtility/JUTException.h"
#include "narwick/os.h"
#include "zuzuvavi/log_config.hpp"

namespace {

class RecordingSink : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override { lines.emplace_back(m.text); }
  void flush() override {}
  std::vector<std::string> lines;
};

class Routes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sink = std::make_shared<RecordingSink>();
    zuzuvavi::log::add_sink(sink);
    zuzuvavi::log::Options options;
    options.console = false;
    options.level = zuzuvavi::LogLevel::debug;
    zuzuvavi::log::init(options);
  }
  void SetUp() override {
    sink->lines.clear();
    OSReportEnable();
  }
  static inline std::shared_ptr<RecordingSink> sink;
};

}  // namespace

TEST_F(Routes, ReportAndWarningReachTheReportLog) {
  JUTReportConsole_f("heap %d\n", 3);
  JUTWarningConsole_f(":::%s", "bad");
  JUTWarningConsole("plain %d");
  ASSERT_EQ(sink->lines.size(), 3u);
  EXPECT_EQ(sink->lines[0], "heap 3");
  EXPECT_EQ(sink->lines[1], ":::bad");
  EXPECT_EQ(sink->lines[2], "plain %d");
}

TEST_F(Routes, LongTextsAreCut) {
  const std::string big(400, 'x');
  JUTReportConsole(big.c_str());
  ASSERT_EQ(sink->lines.size(), 1u);
  EXPECT_EQ(sink->lines[0].size(), 255u);
}

TEST(JUTExceptionDeathTest, PanicEndsTheProgramWithTheReason) {
  EXPECT_DEATH(JUTException::panic_f("JKRHeap", 831, "abort %s\n", "%d"), "JKRHeap:831.*abort %d");
}
