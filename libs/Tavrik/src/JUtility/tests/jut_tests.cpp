#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JUtility/JUTAssert.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDirectPrint.h"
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

TEST_F(Routes, WarningMessageStaysAndLaterWarningsOnlyReachTheConsole) {
  JUTAssertion::setMessageCount(0);
  JUTAssertion::setWarningMessage_f(1, "d_a_npc", 40, "bad %s", "path");
  EXPECT_EQ(JUTAssertion::sMessageLife, 0xFFFFFFFFu);
  EXPECT_STREQ(JUTAssertion::sMessageFileLine, "WARNING [d_a_npc:40]");
  EXPECT_STREQ(JUTAssertion::sMessageString, "bad path");
  EXPECT_TRUE(sink->lines.empty());  // bit 1 clear: nothing printed
  JUTAssertion::setWarningMessage_f(3, "d_a_npc", 41, "second %d", 2);
  EXPECT_STREQ(JUTAssertion::sMessageString, "bad path");
  EXPECT_FALSE(sink->lines.empty());
  JUTAssertion::setMessageCount(0);
}

TEST(JUTAssertionLife, CountedMessagesHideBelowFive) {
  JUTAssertion::setMessageCount(10);
  std::vector<u32> lives;
  for (int i = 0; i < 6; ++i) lives.push_back(JUTAssertion::flush_subroutine());
  EXPECT_EQ(lives, (std::vector<u32>{9, 8, 7, 6, 5, 0}));
  JUTAssertion::setMessageCount(-3);
  EXPECT_EQ(JUTAssertion::flush_subroutine(), 0u);
  JUTAssertion::setConfirmMessage(1, "f", 1, true, "held");
  EXPECT_EQ(JUTAssertion::sMessageLife, 0u);
  JUTAssertion::setConfirmMessage(1, "f", 2, false, "broken");
  EXPECT_STREQ(JUTAssertion::sMessageFileLine, "FAILED [f:2]");
  JUTAssertion::setMessageCount(0);
}

TEST(JUTExceptionDeathTest, APercentSignInTheReasonIsText) {
  EXPECT_DEATH(JUTException::panic_f("JKRAram", 30, "%s", "100%d done"), "100%d done");
}

TEST(JUTExceptionConsole, NeedsRoomForOneLine) {
  alignas(8) static u8 small[sizeof(JUTConsole) + 10];
  JUTException::createConsole(small, sizeof(small));
  EXPECT_EQ(JUTException::getConsole(), nullptr);
  JUTException::createConsole(nullptr, 4096);
  EXPECT_EQ(JUTException::getConsole(), nullptr);
  alignas(8) static u8 memory[sizeof(JUTConsole) + 52 * 30];
  JUTException::createConsole(memory, sizeof(memory));
  JUTConsole* console = JUTException::getConsole();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->getMaxLines(), 30u);
  EXPECT_EQ(console->mVisibleLines, 23u);
  EXPECT_EQ(console->getOutput(), 3u);
  EXPECT_EQ(console->mPositionX, 15);
}

TEST(JUTExceptionMaps, EqualNamesAreKeptOnceAndCallbacksSwap) {
  JUTException::appendMapFile("/map/Final/Release/frameworkF.map");
  JUTException::appendMapFile(std::string("/map/Final/Release/frameworkF.map").c_str());
  JUTException::appendMapFile(nullptr);
  EXPECT_EQ(JUTException::sMapFileList.getNumVorus(), 1u);
  auto callback = [](u16, OSContext*, u32, u32) {};
  EXPECT_EQ(JUTException::setPreUserCallback(callback), nullptr);
  EXPECT_EQ(JUTException::setPreUserCallback(nullptr), callback);
  JUTException::setFPException(0);
  EXPECT_EQ(JUTException::sFpExceptionBits, 0u);
}

TEST(JUTAssertionDraw, MessageGoesToTheDirectPrintWhileItLives) {
  JUTDirectPrint* direct = JUTDirectPrint::start();
  std::vector<u16> frame(320 * 240, 0x1080);
  direct->changeFrameBuffer(frame.data(), 320, 240);
  direct->setCharColor(10, 20, 30);
  JUTAssertion::setMessageCount(0);
  JUTAssertion::setWarningMessage_f(1, "x", 1, "HELLO");
  JUTAssertion::flushMessage();
  int lit = 0;
  for (u16 p : frame) lit += (p >> 8) > 16;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(direct->getCharColor(), JUtility::TColor(10, 20, 30, 255));  // its colour comes back
  JUTAssertion::setVisible(false);
  std::fill(frame.begin(), frame.end(), 0x1080);
  JUTAssertion::flushMessage();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x1080), static_cast<long>(frame.size()));
  JUTAssertion::setVisible(true);
  JUTAssertion::setMessageCount(0);
  direct->changeFrameBuffer(nullptr, 0, 0);
}
