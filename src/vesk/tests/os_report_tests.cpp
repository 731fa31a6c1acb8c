#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "narwick/os.h"
#include "vesk/logging.hpp"
#include "zuzuvavi/log_config.hpp"

namespace {

class RecordingSink : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override {
    lines.push_back(std::string(zuzuvavi::to_string(m.level)) + " " + std::string(m.module) + ": " +
                    std::string(m.text));
  }
  void flush() override {}
  std::vector<std::string> lines;
};

std::string format(const char* f, ...) {
  va_list args;
  va_start(args, f);
  std::string text = vesk::detail::FormatToString(f, args);
  va_end(args);
  return text;
}

class Reports : public ::testing::Test {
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
    vesk::OSReportReallyForceEnable = false;
  }
  static inline std::shared_ptr<RecordingSink> sink;
};

}  // namespace

TEST(FormatToString, TrailingLineBreaksGoInnerOnesStay) {
  EXPECT_EQ(format("a\nb\n\n"), "a\nb");
  EXPECT_EQ(format("x \n"), "x ");
  EXPECT_EQ(format("%d-%s", 7, "z"), "7-z");
}

TEST(FormatToString, LongResultsAreComplete) {
  std::string big(500, 'q');
  EXPECT_EQ(format("%s!", big.c_str()), big + "!");
}

TEST_F(Reports, EachFunctionLogsAtItsLevel) {
  OSReport("plain %d", 1);
  OSReport_Warning("warn");
  OSReport_Error("err");
  OSReport_System("sys");
  OSAttention("att");
  EXPECT_EQ(sink->lines, (std::vector<std::string>{
                             "INFO vesk::osReport: plain 1",
                             "WARNING vesk::osReport: warn",
                             "ERROR vesk::osReport: err",
                             "INFO vesk::osReport: sys",
                             "INFO vesk::osReport: att",
                         }));
}

TEST_F(Reports, BracesAreWrittenUnchanged) {
  OSReport("{} and {0}");
  ASSERT_EQ(sink->lines.size(), 1u);
  EXPECT_EQ(sink->lines[0], "INFO vesk::osReport: {} and {0}");
}

TEST_F(Reports, DisabledReportsAreSilentUnlessForced) {
  OSReportDisable();
  OSReport("hidden");
  OSReport_FatalError("returns");
  EXPECT_TRUE(sink->lines.empty());
  vesk::OSReportReallyForceEnable = true;
  OSReport("forced");
  EXPECT_EQ(sink->lines.size(), 1u);
}

TEST_F(Reports, PanicEndsTheProcessEvenWhenReportsAreOff) {
  EXPECT_DEATH(
      {
        zuzuvavi::log::init({});
        OSReportDisable();
        OSPanic("d_a_test.cpp", 42, "bad %s", "state");
      },
      "\\[d_a_test.cpp:42\\] bad state");
}

TEST_F(Reports, FatalErrorEndsTheProcessWhenEnabled) {
  EXPECT_DEATH(
      {
        zuzuvavi::log::init({});
        OSReport_FatalError("fatal %d", 3);
      },
      "fatal 3");
}
