#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDirectPrint.h"
#include "JUtility/JUTFont.h"
#include "JUtility/JUTResFont.h"
#include "narwick/gx.h"
#include "narwick/os.h"
#include "zuzuvavi/log_config.hpp"

namespace {

struct ConsoleDeleter {
  void operator()(JUTConsole* console) const { jkrDelete(console); }
};
using ConsolePtr = std::unique_ptr<JUTConsole, ConsoleDeleter>;

ConsolePtr make_console(u32 columns, u32 lines) { return ConsolePtr(JUTConsole::create(columns, lines, nullptr)); }

}  // namespace

TEST(Console, LinesWrapAtTheColumnCount) {
  ConsolePtr console = make_console(4, 5);
  console->print("abcdef");
  EXPECT_STREQ(console->getLineText(0), "abcd");
  EXPECT_STREQ(console->getLineText(1), "ef");
  EXPECT_EQ(console->mCurrentLine, 1);
  EXPECT_EQ(console->mCurrentColumn, 2);
  console->print("g\nh");
  EXPECT_EQ(console->getText(), "abcd\nefg\nh");
}

TEST(Console, TabsFillToTheTabStop) {
  ConsolePtr console = make_console(20, 3);
  console->print("abc\tx");
  EXPECT_STREQ(console->getLineText(0), "abc     x");
}

TEST(Console, TheRingDropsItsOldestLine) {
  ConsolePtr console = make_console(8, 3);
  console->setHeight(2);
  for (int i = 0; i < 4; ++i) {
    console->print("\n");
    EXPECT_NE(console->mCurrentLine, console->mHeadLine);
    EXPECT_LE(console->getUsedLine(), 2);
  }
  console->clear();
  console->print("one\ntwo\nthree\nfour");
  EXPECT_EQ(console->getText(), "two\nthree\nfour");
}

TEST(Console, StopWhenFullKeepsTheOldestLines) {
  ConsolePtr console = make_console(8, 3);
  console->mStopWhenFull = true;
  console->print("one\ntwo\nthree\nfour");
  EXPECT_EQ(console->getText(), "one\ntwo\n");  // the third line stays empty: the next would be the oldest
  EXPECT_EQ(console->mHeadLine, 0);
}

TEST(Console, StopAtLineEndEndsThePrint) {
  ConsolePtr console = make_console(8, 4);
  console->mStopAtLineEnd = true;
  console->print("one\ntwo");
  EXPECT_EQ(console->getText(), "one\n");
}

TEST(Console, OutputBitZeroGatesPrinting) {
  ConsolePtr console = make_console(8, 3);
  console->setOutput(2);
  console->print("hidden");
  EXPECT_EQ(console->getText(), "");
}

TEST(Console, ScrollStaysInsideTheKeptLines) {
  ConsolePtr console = make_console(8, 10);
  console->setHeight(3);
  console->print("a\nb");
  console->scroll(1);  // everything fits: nothing moves
  EXPECT_EQ(console->mTopLine, 0);
  console->print("\nc\nd\ne\nf");  // six lines in use, three shown
  EXPECT_EQ(console->getLineOffset(), 3);
  console->scroll(-100);
  EXPECT_EQ(console->mTopLine, console->mHeadLine);
  console->scroll(100);
  EXPECT_EQ(console->getLineOffset(), 3);
}

namespace {

class DoubleByteFont : public JUTFont {
 public:
  void setGX() override {}
  f32 drawChar_scale(f32, f32, f32, f32, int, bool, FontDrawContext*) override { return 0.0f; }
  int getLeading() const override { return 0; }
  int getAscent() const override { return 0; }
  int getDescent() const override { return 0; }
  int getHeight() const override { return 0; }
  int getWidth() const override { return 0; }
  void getWidthEntry(int, TWidth*) const override {}
  int getFontType() const override { return 2; }
  const ResFONT* getResFont() const override { return nullptr; }
  bool isLeadByte(int byte) const override { return isLeadByte_ShiftJIS(byte); }
  void pushDrawState() override {}
  void popDrawState() override {}
};

}  // namespace

TEST(Console, ADoubleByteCharacterMovesWholeToTheNextLine) {
  DoubleByteFont font;
  ConsolePtr console = make_console(4, 3);
  console->setFont(&font, 8.0f, 8.0f);
  console->print("abc\x88\x9F");
  EXPECT_STREQ(console->getLineText(0), "abc");  // the last cell stays empty
  EXPECT_STREQ(console->getLineText(1), "\x88\x9F");
}

namespace {

class TerminalSink : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override { lines.emplace_back(m.text); }
  void flush() override {}
  std::vector<std::string> lines;
};

}  // namespace

TEST(Console, DumpToTerminal) {
  static auto sink = std::make_shared<TerminalSink>();
  zuzuvavi::log::add_sink(sink);
  zuzuvavi::log::Options options;
  options.console = false;
  options.level = zuzuvavi::LogLevel::debug;
  zuzuvavi::log::init(options);
  OSReportEnable();
  ConsolePtr console = make_console(8, 5);
  console->print("one\ntwo\nthree");
  sink->lines.clear();
  console->dumpToTerminal(1);
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"two", "three"}));
  sink->lines.clear();
  console->mLineNumbers = true;
  console->dumpToTerminal(0xFFFFFFFF);
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"[000] one", "[001] two", "[002] three"}));
  sink->lines.clear();
  console->dumpToTerminal(0);
  EXPECT_TRUE(sink->lines.empty());
}

TEST(ConsoleManager, ActiveConsoleRoutesAndDirectConsole) {
  JUTConsoleManager::createManager(nullptr);
  JUTConsoleManager* manager = JUTConsoleManager::getManager();
  ConsolePtr first = make_console(20, 3);
  ConsolePtr second = make_console(20, 3);
  EXPECT_EQ(manager->getActiveConsole(), first.get());
  EXPECT_EQ(manager->getConsoleCount(), 2u);

  JUTSetReportConsole(second.get());
  JUTSetWarningConsole(second.get());
  JUTReportConsole_f("report %d\n", 1);
  EXPECT_EQ(second->getText(), "report 1\n");
  second->setOutput(0);
  JUTReportConsole("dropped");
  EXPECT_EQ(second->getText(), "report 1\n");

  manager->setDirectConsole(first.get());
  EXPECT_EQ(manager->getDirectConsole(), first.get());
  EXPECT_EQ(manager->getConsoleCount(), 1u);
  EXPECT_EQ(manager->getActiveConsole(), second.get());
  manager->setDirectConsole(nullptr);
  EXPECT_EQ(manager->getConsoleCount(), 2u);

  second.reset();  // leaving clears both routes
  EXPECT_EQ(JUTGetReportConsole(), nullptr);
  EXPECT_EQ(JUTGetWarningConsole(), nullptr);
  EXPECT_EQ(manager->getActiveConsole(), first.get());
  first.reset();
  EXPECT_EQ(manager->getActiveConsole(), nullptr);
  jkrDelete(manager);
  JUTConsoleManager::sManager = nullptr;
}

TEST(Console, ObjectAndRingSizes) {
  EXPECT_EQ(JUTConsole::getObjectSizeFromBufferSize(50, 10), sizeof(JUTConsole) + 52 * 10);
  EXPECT_EQ(JUTConsole::getLineFromObjectSize(static_cast<u32>(sizeof(JUTConsole)) + 52 * 3 + 10, 50), 3u);
  alignas(8) static u8 memory[sizeof(JUTConsole) + 12 * 4];
  JUTConsole* console = JUTConsole::create(10, memory, sizeof(memory));
  EXPECT_EQ(console->getMaxLines(), 4u);
  console->print("in caller memory");
  EXPECT_EQ(console->getText(), "in caller \nmemory");
  console->~JUTConsole();
}

TEST(ConsoleDraw, DirectModeErasesAndDrawsItsLines) {
  JUTDirectPrint* direct = JUTDirectPrint::start();
  std::vector<u16> frame(320 * 240, 0);
  direct->changeFrameBuffer(frame.data(), 320, 240);
  ConsolePtr console = make_console(10, 4);
  console->setFont(nullptr, 0.0f, 6.0f);
  console->print("AB\nCD");
  console->doDraw(JUTConsole::CONSOLE_TYPE_2);
  // The box behind the text is cleared, lines 8 pixels apart are drawn in white.
  EXPECT_EQ(frame[static_cast<size_t>(48) * 320 + 27], 0x1080);
  int lit = 0;
  for (u16 p : frame) lit += (p >> 8) == 235;
  EXPECT_GT(lit, 30);
  std::fill(frame.begin(), frame.end(), 0);
  console->setVisible(false);
  console->doDraw(JUTConsole::CONSOLE_TYPE_2);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));
  direct->changeFrameBuffer(nullptr, 0, 0);
}

TEST(ConsoleDraw, FontModeRecordsTheBoxAndTheText) {
  static JUTResFont font(reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12), sizeof(JUTResFONT_Ascfont_fix12),
                         nullptr);
  ConsolePtr console = make_console(10, 4);
  alignas(32) static std::array<u8, 0x8000> list;
  GXBeginDisplayList(list.data(), list.size());
  console->doDraw(JUTConsole::CONSOLE_TYPE_0);  // no font: nothing
  EXPECT_EQ(GXEndDisplayList(), 0u);
  console->setFont(&font, 12.0f, 12.0f);
  console->print("AB");
  GXBeginDisplayList(list.data(), list.size());
  console->doDraw(JUTConsole::CONSOLE_TYPE_0);
  const u32 withText = GXEndDisplayList();
  console->clear();
  GXBeginDisplayList(list.data(), list.size());
  console->doDraw(JUTConsole::CONSOLE_TYPE_0);
  const u32 empty = GXEndDisplayList();
  EXPECT_GT(empty, 0u);         // the box
  EXPECT_GT(withText, empty);  // and two glyph quads
}
