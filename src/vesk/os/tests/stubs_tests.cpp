#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JHostIO/JHICommonMem.h"
#include "JHostIO/JORServer.h"
#include "d/d_msg_object.h"
#include "m_Do/m_Do_ext.h"
#include "narwick/sdk_stubs.h"
#include "os_test_support.hpp"

namespace {
std::vector<std::string> g_retraces;
void pre_retrace(u32 count) { g_retraces.push_back("pre " + std::to_string(count)); }
void post_retrace(u32 count) { g_retraces.push_back("post " + std::to_string(count)); }

std::vector<uintptr_t> g_fiberArgs;
void fiber(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) { g_fiberArgs = {a, b, c, d}; }

void dma_callback() {}
void draw_sync(u16) {}
void extension(s32, s32) {}
}  // namespace

TEST(VIRetrace, EachRetraceCountsAndRunsBothCallbacksInOrder) {
  g_retraces.clear();
  u32 start = VIGetRetraceCount();
  EXPECT_EQ(VISetPreRetraceCallback(pre_retrace), nullptr);
  EXPECT_EQ(VISetPreRetraceCallback(pre_retrace), pre_retrace);
  EXPECT_EQ(VISetPostRetraceCallback(post_retrace), nullptr);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(VIGetRetraceCount(), start + 2);
  std::vector<std::string> expected = {
      "pre " + std::to_string(start + 1), "post " + std::to_string(start + 1),
      "pre " + std::to_string(start + 2), "post " + std::to_string(start + 2)};
  EXPECT_EQ(g_retraces, expected);
  EXPECT_EQ(VISetPreRetraceCallback(nullptr), pre_retrace);
  EXPECT_EQ(VISetPostRetraceCallback(nullptr), post_retrace);
  VIWaitForRetrace();
  EXPECT_EQ(g_retraces.size(), 4u);
}

TEST(SdkStubs, TheConsoleIsARetailConsole) {
  EXPECT_EQ(OSGetConsoleType() & OS_CONSOLE_DEVELOPMENT, 0u);
  EXPECT_EQ(OSGetConsoleType(), 1u);
}

TEST(SdkStubs, FixedAnswers) {
  struct Case {
    const char* call;
    long long answer;
    long long expected;
  } cases[] = {
      {"OSGetSoundMode", OSGetSoundMode(), 2},
      {"OSInitFont", OSInitFont(nullptr), 0},
      {"OSGetFontEncode", OSGetFontEncode(), 0},
      {"OSVoru", OSVoru(nullptr, nullptr), 1},
      {"OSVoruFixed", OSVoruFixed(nullptr, nullptr), 1},
      {"OSUnlink", OSUnlink(nullptr), 0},
      {"__OSGetDIConfig", __OSGetDIConfig(), 0},
      {"OSGetProgressiveMode", OSGetProgressiveMode(), 0},
      {"OSGetResetCode", OSGetResetCode(), 0},
      {"OSGetResetButtonState", OSGetResetButtonState(), 0},
      {"OSGetResetSwitchState", OSGetResetSwitchState(), 0},
      {"VIGetNextField", VIGetNextField(), 0},
      {"VIGetDTVStatus", VIGetDTVStatus(), 0},
      {"AIGetDSPSampleRate", AIGetDSPSampleRate(), 48000},
      {"GXGetFifoSize", GXGetFifoSize(nullptr), 0},
      {"GXGetNumXfbLines", GXGetNumXfbLines(480, 1.0f), 0},
      {"PPCMfhid2", PPCMfhid2(), 0},
      {"PPCMfmsr", PPCMfmsr(), 0},
      {"EXISelect", EXISelect(0, 0, 0), 0},
      {"EXIDma", EXIDma(0, nullptr, 0, 0, nullptr), 0},
      {"EXILock", EXILock(0, 0, nullptr), 0},
      {"HIO2Init", HIO2Init(), 0},
      {"HIO2Open", HIO2Open(0, nullptr, nullptr), 0},
      {"HIORead", HIORead(0, nullptr, 0), 0},
      {"getStripInt", getStripInt(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer, c.expected) << c.call;
  }
  EXPECT_EQ(OSGetFontWidth("a", nullptr), nullptr);
  EXPECT_EQ(OSGetFontTexture("a", nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(OSSetErrorHandler(1, nullptr), nullptr);
  EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);
  EXPECT_EQ(VIGetNextFrameBuffer(), nullptr);
  EXPECT_EQ(GXGetCurrentGXThread(), nullptr);
  EXPECT_EQ(GXSetCurrentGXThread(), nullptr);
  EXPECT_EQ(GXGetFifoBase(nullptr), nullptr);
  EXPECT_EQ(GXGetYScaleFactor(480, 480), 0.0f);
}

TEST(SdkStubs, CallbackSettersHandBackWhatTheyWereGiven) {
  EXPECT_EQ(AIRegisterDMACallback(dma_callback), dma_callback);
  EXPECT_EQ(GXSetDrawSyncCallback(draw_sync), draw_sync);
  EXPECT_EQ(WPADSetExtensionCallback(0, extension), extension);
}

TEST(SdkStubs, RasteriserCountersReadZero) {
  u32 counters[4] = {1, 2, 3, 4};
  GXReadXfRasMetric(&counters[0], &counters[1], &counters[2], &counters[3]);
  for (u32 value : counters) {
    EXPECT_EQ(value, 0u);
  }
}

TEST(SdkStubs, HostIOCommBuffersAreAlwaysEmpty) {
  JHICommBufReader reader;
  JHICommBufWriter writer;
  JHICommBufReader::Header header;
  char buffer[8];
  EXPECT_EQ(reader.readBegin(), 0);
  EXPECT_EQ(reader.read(buffer, 8), 0);
  EXPECT_EQ(writer.writeBegin(), 0);
  EXPECT_EQ(writer.write(buffer, 8), 0);
  EXPECT_EQ(header.getReadableSize(), 0);
  EXPECT_EQ(header.load(), 0);
  JOREventCallbackListNode node;
  EXPECT_FALSE(node.JORAct(1, "x"));
}

TEST(SdkStubs, CupPacketsAreDeletable) {
  J3DPacket* packets[] = {new mDoExt_offCupOnAupPacket, new mDoExt_onCupOffAupPacket};
  for (J3DPacket* packet : packets) {
    EXPECT_EQ(packet->mpNextPacket, nullptr);
    delete packet;
  }
  dMsgObject_c::setWord("word");
  dMsgObject_c::setSelectWord(0, "word");
}

TEST(SdkStubs, FiberCodeRunsOnTheCallersStack) {
  OSSwitchFiberEx(1, 2, 3, 4, reinterpret_cast<uintptr_t>(&fiber), 0x1234);
  EXPECT_EQ(g_fiberArgs, (std::vector<uintptr_t>{1, 2, 3, 4}));
}

TEST(SdkStubs, ResetIsReported) {
  os_test::ResetGuard reset;
  auto& sink = os_test::log_sink();
  sink.take();
  OSResetSystem(1, 7, TRUE);
  auto lines = sink.take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "vesk::osReport: [PC] OSResetSystem called (reset=1, code=7)");
  EXPECT_TRUE(vesk::IsShuttingDown);
}

TEST(SdkStubs, HaltingTheProcessorEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  os_test::log_sink();
  EXPECT_DEATH(PPCHalt(), "PPCHalt");
}
