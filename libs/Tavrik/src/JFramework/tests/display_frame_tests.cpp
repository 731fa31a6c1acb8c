#include <gtest/gtest.h>

#include <vector>

#include "JFramework/JFWDisplay.h"
#include "JFramework/JFWSystem.h"
#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/JUTXfb.h"
#include "dadaza/config.h"
#include "testing/heap_arena.hpp"

namespace {

// The tick wait's services, recorded; the sleeper sleeps `slept` of each period.
struct FakePacing {
  bool noWait = false;
  bool fastFadePeek = false;
  u64 slept = 0;
  int references = 0;
  std::vector<u64> periods;
  std::vector<f32> usage;
};

FakePacing& fake() {
  static FakePacing pacing;
  return pacing;
}

JFWDisplay::Pacing fake_pacing() {
  JFWDisplay::Pacing pacing;
  pacing.noWait = [] { return fake().noWait; };
  pacing.resetReference = [] { ++fake().references; };
  pacing.fastFadePeek = [] { return fake().fastFadePeek; };
  pacing.sleep = [](u64 period) {
    fake().periods.push_back(period);
    return fake().slept;
  };
  pacing.setFrameUsage = [](f32 percent) { fake().usage.push_back(percent); };
  return pacing;
}

class DisplayFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    fake() = FakePacing{};
    JFWDisplay::setPacing(fake_pacing());
    mode = GXNtsc480IntDf;
    ASSERT_NE(JUTVideo::createManager(&mode), nullptr);
    display = JFWDisplay::createManager(nullptr, nullptr, JUTXfb::DoubleBuffer, true);
    ASSERT_NE(display, nullptr);
    // As the game sets it: completion is signalled, never waited for (no GX worker runs here).
    display->mDrawDoneMethod = 1;
  }
  void TearDown() override {
    JFWDisplay::setPacing(JFWDisplay::Pacing{});
    JFWDisplay::destroyManager();
    JUTVideo::destroyManager();
  }

  GXRenderModeObj mode;
  JFWDisplay* display = nullptr;
};

TEST(DisplayTick, PeriodFromTicksOrFields) {
  struct Case {
    u32 tickRate;
    u16 frameRate;
    u64 periodNs;
  };
  const Case cases[] = {
      {1'350'000, 0, 33'333'000},  // 1/30 s from the name-entry scene on
      {675'000, 0, 16'666'000},    // 1/60 s under the logo
      {0, 0, 16'683'333},          // no rate: one field
      {0, 1, 16'683'333},
      {0, 2, 33'366'666},
      {1'350'000, 2, 33'333'000},  // ticks win over fields
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JFWDisplay::tickPeriodNs(c.tickRate, c.frameRate), c.periodNs) << c.tickRate << " " << c.frameRate;
  }
}

TEST_F(DisplayFrame, DefaultsOfANewDisplay) {
  EXPECT_EQ(display->mClearColor.r, 255);
  EXPECT_EQ(display->mClearColor.g, 0);
  EXPECT_EQ(display->mClearColor.b, 128);
  EXPECT_EQ(display->mZClear, 0x00FFFFFFu);
  EXPECT_EQ(display->mFrameRate, 1);
  EXPECT_EQ(display->mTickRate, 0u);
  EXPECT_EQ(display->mClamp, 3);
  EXPECT_EQ(display->mDrawInterval, 1);
  EXPECT_TRUE(display->mEnableAlpha);
  EXPECT_EQ(display->mXfbManager, JUTXfb::getManager());
  EXPECT_EQ(JFWDisplay::createManager(nullptr, nullptr, JUTXfb::SingleBuffer, false), display)
      << "an existing display is returned unchanged";
}

TEST_F(DisplayFrame, EachDrawnStepWaitsForTheScenePeriod) {
  display->setTickRate(1'350'000);
  fake().slept = 8'333'250;  // a quarter of the period
  display->beginRender();
  display->beginRender();
  EXPECT_EQ(fake().periods, (std::vector<u64>{33'333'000, 33'333'000}));
  ASSERT_EQ(fake().usage.size(), 2u);
  EXPECT_NEAR(fake().usage[1], 75.0f, 0.01f);

  display->setTickRate(675'000);
  display->beginRender();
  EXPECT_EQ(fake().periods.back(), 16'666'000u);
}

TEST_F(DisplayFrame, NoWaitUnderInterpolationOrTurbo) {
  display->setTickRate(1'350'000);
  fake().noWait = true;
  display->beginRender();
  EXPECT_TRUE(fake().periods.empty());
  EXPECT_EQ(fake().references, 1) << "the sleeper starts afresh from now";
  EXPECT_EQ(fake().usage, (std::vector<f32>{0.0f}));
}

TEST_F(DisplayFrame, NoWaitDuringAFastFadePeek) {
  display->setTickRate(1'350'000);
  fake().fastFadePeek = true;
  display->beginRender();
  EXPECT_TRUE(fake().periods.empty());
  EXPECT_EQ(fake().references, 0);
}

TEST_F(DisplayFrame, WithoutAFrameRateOneFieldIsWaited) {
  display->mTickRate = 0;
  display->mFrameRate = 0;
  display->beginRender();
  EXPECT_EQ(fake().periods, (std::vector<u64>{16'683'333}));
}

TEST_F(DisplayFrame, DrawIntervalTwoDrawsEverySecondFrame) {
  display->mDrawInterval = 2;
  std::vector<int> drawn;
  for (int i = 0; i < 4; ++i) {
    display->beginRender();
    drawn.push_back(display->mDrawThisFrame);
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(DisplayFrame, DoubleExchangeWaitsForThePictureToBeShown) {
  JUTXfb* xfb = display->mXfbManager;
  display->beginRender();
  EXPECT_EQ(xfb->mDrawingXfbIndex, 0) << "a negative drawing index becomes 0";
  EXPECT_EQ(xfb->mDrawnXfbIndex, -1);

  // Shown: buffer 0 is handed over and buffer 1 drawn next.
  xfb->mDisplayingXfbIndex = xfb->mDrawnXfbIndex;
  display->beginRender();
  EXPECT_EQ(xfb->mDrawnXfbIndex, 0);
  EXPECT_EQ(xfb->mDrawingXfbIndex, 1);

  // Buffer 0 is not on screen yet: nothing moves.
  xfb->mDisplayingXfbIndex = 1;
  display->beginRender();
  EXPECT_EQ(xfb->mDrawnXfbIndex, 0);
  EXPECT_EQ(xfb->mDrawingXfbIndex, 1);
}

TEST_F(DisplayFrame, CombinationRatioStaysWithinOne) {
  JUTVideo::sVideoInterval = 675'000;
  display->beginRender();
  display->endRender();
  EXPECT_GE(display->mCombinationRatio, 0.0f);
  EXPECT_LE(display->mCombinationRatio, 1.0f);
}

TEST(DisplayHang, DiagnosisOfAnIdleProcessor) {
  EXPECT_STREQ(diagnoseGpHang(), "GP is in unknown state.\n");
}

TEST(FrameworkStartUp, SmallRenderModeShrinksTheSystemConsole) {
  testing_support::root_heap();
  GXRenderModeObj small = GXNtsc480IntDf;
  small.frameBufferHeight = 240;
  JFWSystem::CSetUpParam::renderMode = &small;
  JFWSystem::CSetUpParam::sysHeapSize = 0x100000;
  JFWSystem::CSetUpParam::aramAudioBufSize = 0x10000;
  JFWSystem::CSetUpParam::aramGraphBufSize = 0x10000;
  dadaza::g_config.mem2Size = 0x100000;
  JFWSystem::init();
  EXPECT_TRUE(JFWSystem::sInitCalled);
  ASSERT_NE(JFWSystem::systemHeap, nullptr);
  ASSERT_NE(JFWSystem::systemFont, nullptr);
  ASSERT_NE(JFWSystem::systemConsole, nullptr);
  const JUTConsole* console = JFWSystem::systemConsole;
  EXPECT_FLOAT_EQ(console->mFontSizeX, 0.85f * static_cast<f32>(JFWSystem::systemFont->getWidth()));
  EXPECT_FLOAT_EQ(console->mFontSizeY, 0.5f * static_cast<f32>(JFWSystem::systemFont->getHeight()));
  EXPECT_EQ(console->mPositionX, 20);
  EXPECT_EQ(console->mPositionY, 25);
  EXPECT_FALSE(console->mVisible);
  EXPECT_EQ(console->mOutput, 3u);
  EXPECT_EQ(console->mVisibleLines, 25u);
  EXPECT_EQ(JUTVideo::getManager()->getEfbHeight(), 240);
  JFWSystem::shutdown();
  JUTVideo::destroyManager();
  JFWSystem::CSetUpParam::renderMode = &GXNtsc480IntDf;
}

}  // namespace
