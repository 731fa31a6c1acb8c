#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "JUtility/JUTFader.h"
#include "JUtility/JUTProcBar.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/JUTXfb.h"
#include "narwick/gx.h"
#include "narwick/sdk_stubs.h"

namespace {

GXRenderModeObj render_mode(u32 tvMode, u16 width, u16 efbHeight, u16 xfbHeight) {
  GXRenderModeObj mode{};
  mode.viTVmode = tvMode;
  mode.frameBufferWidth = width;
  mode.frameBufferHeight = efbHeight;
  mode.xfbHeight = xfbHeight;
  return mode;
}

// The video manager and a frame-buffer manager for one test; both go with the test.
class Video : public ::testing::Test {
 protected:
  void SetUp() override {
    mode = render_mode(0, 640, 480, 480);
    ASSERT_NE(JUTVideo::createManager(&mode), nullptr);
  }
  void TearDown() override {
    JUTXfb::destroyManager();
    JUTVideo::destroyManager();
    JUTVideo::sDrawWaiting = false;
  }
  static void retraces(int n) {
    for (int i = 0; i < n; ++i) VIWaitForRetrace();
  }
  GXRenderModeObj mode;
};

std::vector<u32> gUserRetraces;
void user_retrace(u32 count) { gUserRetraces.push_back(count); }

}  // namespace

TEST_F(Video, RetraceCallbacksRunTheUserCallbacksAndTime) {
  gUserRetraces.clear();
  JUTVideo::getManager()->setPreRetraceCallback(&user_retrace);
  JUTVideo::getManager()->setPostRetraceCallback(&user_retrace);
  const u32 before = VIGetRetraceCount();
  retraces(2);
  EXPECT_EQ(gUserRetraces, (std::vector<u32>{before + 1, before + 1, before + 2, before + 2}));
  EXPECT_GE(JUTVideo::sVideoInterval, 1u);
}

TEST_F(Video, DestroyingTheManagerRestoresThePreviousCallbacks) {
  JUTVideo::destroyManager();
  EXPECT_EQ(VISetPreRetraceCallback(nullptr), nullptr);
  EXPECT_EQ(VISetPostRetraceCallback(nullptr), nullptr);
}

TEST_F(Video, ATvModeChangeKeepsThePictureBlackForFourRetraces) {
  JUTXfb::createManager(nullptr, JUTXfb::DoubleBuffer);
  JUTVideo* video = JUTVideo::getManager();
  EXPECT_TRUE(video->mSetBlack);  // two black retraces at start
  retraces(2);
  EXPECT_FALSE(video->mSetBlack);
  GXRenderModeObj other = render_mode(1, 640, 480, 480);
  video->setRenderMode(&other);  // waits two retraces itself
  EXPECT_TRUE(video->mSetBlack);
  EXPECT_EQ(video->mSetBlackFrameCount, 2);
  retraces(1);
  EXPECT_TRUE(video->mSetBlack);
  retraces(1);
  EXPECT_FALSE(video->mSetBlack);
  GXRenderModeObj same = render_mode(1, 608, 448, 448);
  video->setRenderMode(&same);
  EXPECT_FALSE(video->mSetBlack);
}

TEST_F(Video, DoubleBufferingShowsTheDrawnBufferUnlessADrawIsPending) {
  JUTXfb* xfb = JUTXfb::createManager(nullptr, JUTXfb::DoubleBuffer);
  ASSERT_NE(xfb->mBuffer[1], nullptr);
  EXPECT_EQ(xfb->mBuffer[2], nullptr);
  retraces(2);
  xfb->mDrawnXfbIndex = 1;
  JUTVideo::getManager()->drawDoneStart();
  retraces(1);
  EXPECT_EQ(xfb->mDisplayingXfbIndex, -1);
  JUTVideo::drawDoneCallback();
  retraces(1);
  EXPECT_EQ(xfb->mDisplayingXfbIndex, 1);
  EXPECT_EQ(JUTVideo::sDisplayedXfb, xfb->mBuffer[1]);
}

TEST_F(Video, SingleBufferingCopiesOnceTheDrawIsDone) {
  JUTXfb* xfb = JUTXfb::createManager(nullptr, JUTXfb::SingleBuffer);
  retraces(2);
  xfb->mDrawnXfbIndex = 0;
  xfb->mSDrawingFlag = 1;
  retraces(1);
  EXPECT_EQ(xfb->mDisplayingXfbIndex, -1);
  JUTVideo::drawDoneCallback();
  EXPECT_EQ(xfb->mSDrawingFlag, 0);
  retraces(1);
  EXPECT_EQ(xfb->mDisplayingXfbIndex, 0);
  EXPECT_EQ(xfb->mSDrawingFlag, 2);
}

TEST(Xfb, BuffersPerCountAndSize) {
  EXPECT_EQ(JUTXfb::bufferSize(641, 10), 10u * 656u * 2u);
  GXRenderModeObj mode = render_mode(0, 16, 4, 4);
  for (auto [count, present] : {std::pair{JUTXfb::SingleBuffer, 1}, {JUTXfb::DoubleBuffer, 2}, {JUTXfb::TripleBuffer, 3}}) {
    JUTXfb xfb(&mode, nullptr, count);
    int made = 0;
    for (int i = 0; i < 3; ++i) {
      made += xfb.mBuffer[i] != nullptr;
      EXPECT_EQ(xfb.mEnableDelete[i], xfb.mBuffer[i] != nullptr);
    }
    EXPECT_EQ(made, present);
    EXPECT_EQ(xfb.mDrawingXfbIndex, -1);
    EXPECT_EQ(xfb.mSDrawingFlag, 99);
  }
}

// --- Fader ---------------------------------------------------------------------------------------

TEST(Fader, FadeOutRampsTheAlphaUpToCovered) {
  JUTFader fader(0, 0, 640, 480, JUtility::TColor(0, 0, 0, 255));
  fader.setStatus(JUTFader::EClear, 0);
  fader.advance();  // a change without delay is made once more at the next advance
  ASSERT_TRUE(fader.startFadeOut(30));
  EXPECT_FALSE(fader.startFadeIn(30));  // only from covered
  fader.advance();
  EXPECT_EQ(fader.mColor.a, 8);
  for (int i = 2; i < 30; ++i) fader.advance();
  EXPECT_EQ(fader.getStatus(), JUTFader::EFadingOut);
  fader.advance();
  EXPECT_EQ(fader.mColor.a, 255);
  EXPECT_EQ(fader.getStatus(), JUTFader::ECovered);
}

TEST(Fader, FadeInRampsDownToClearAndZeroDurationsEndAtOnce) {
  JUTFader fader(0, 0, 640, 480, JUtility::TColor(0, 0, 0, 255));
  ASSERT_TRUE(fader.startFadeIn(4));
  std::vector<int> alpha;
  for (int i = 0; i < 4; ++i) {
    fader.advance();
    alpha.push_back(fader.mColor.a);
  }
  EXPECT_EQ(alpha, (std::vector<int>{192, 128, 64, 0}));
  EXPECT_EQ(fader.getStatus(), JUTFader::EClear);
  ASSERT_TRUE(fader.startFadeOut(0));
  fader.advance();
  EXPECT_EQ(fader.getStatus(), JUTFader::ECovered);
  EXPECT_EQ(fader.mColor.a, 255);
}

TEST(Fader, DelayedStatusChanges) {
  JUTFader fader(0, 0, 640, 480, JUtility::TColor(0, 0, 0, 255));
  fader.setStatus(JUTFader::EClear, 0);
  EXPECT_EQ(fader.getStatus(), JUTFader::EClear);
  fader.setStatus(JUTFader::ECovered, 2);
  fader.advance();
  fader.advance();
  EXPECT_EQ(fader.getStatus(), JUTFader::EClear);
  fader.advance();
  EXPECT_EQ(fader.getStatus(), JUTFader::ECovered);
  fader.setStatus(JUTFader::EFadingIn, 0);  // refused
  EXPECT_EQ(fader.getStatus(), JUTFader::ECovered);
}

namespace {
bool decoupled_clock() { return true; }
f32 half_step() { return 0.5f; }
}  // namespace

TEST(Fader, DecoupledFramesDrawBetweenSteps) {
  JUTFader fader(0, 0, 640, 480, JUtility::TColor(0, 0, 0, 255));
  fader.setStatus(JUTFader::EClear, 0);
  fader.advance();
  fader.startFadeOut(10);
  fader.advance();
  EXPECT_EQ(fader.drawAlpha(), 25);
  JUTFader::setFrameTiming({&decoupled_clock, &half_step});
  EXPECT_EQ(fader.drawAlpha(), 38);  // 1.5 of 10 frames
  JUTFader::setFrameTiming({});
}

TEST(Fader, DrawRecordsAQuadInTheFaderColour) {
  alignas(32) static std::array<u8, 4096> list;
  JUTFader fader(10, 20, 100, 50, JUtility::TColor(0x11, 0x22, 0x33, 255));
  GXBeginDisplayList(list.data(), list.size());
  fader.draw();
  const u32 size = GXEndDisplayList();
  const std::vector<u8> bytes(list.begin(), list.begin() + size);
  const std::vector<u8> quad = {0x80, 0x00, 0x04, 0x41, 0x20, 0x00, 0x00, 0x41, 0xA0, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0xFF};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), quad.begin(), quad.end()), bytes.end());

  fader.setStatus(JUTFader::EClear, 0);
  fader.mColor.a = 0;
  GXBeginDisplayList(list.data(), list.size());
  fader.draw();  // a clear screen draws nothing
  EXPECT_EQ(GXEndDisplayList(), 0u);
}

// --- Process bars ------------------------------------------------------------------------------------

TEST(ProcBar, RecordsAndLayoutFollowTheRenderMode) {
  GXRenderModeObj tall = render_mode(0, 640, 480, 480);
  JUTVideo::createManager(&tall);
  JUTProcBar* bar = JUTProcBar::create();
  EXPECT_EQ(JUTProcBar::create(), bar);
  EXPECT_EQ(bar->mParamScale, 2);
  EXPECT_EQ(bar->mPosY, 440);
  EXPECT_EQ(bar->mHeapPosY, 410);
  JUTProcBar::oneFrameRate = 3.0f;
  bar->userStart(2, 1, 2, 3);
  EXPECT_EQ(bar->mUserCount, 3);
  JUTProcBar::clear();
  EXPECT_EQ(bar->mUserCount, 0);
  EXPECT_EQ(JUTProcBar::oneFrameRate, 8.0f);
  EXPECT_EQ(bar->mWholeLoop.mRed, 255);
  EXPECT_EQ(bar->mWholeLoop.mGreen, 129);
  bar->cpuStart();
  bar->cpuEnd();
  EXPECT_GE(bar->mCpu.mCost, 1u);
  JUTProcBar::destroy();
  EXPECT_EQ(JUTProcBar::getManager(), nullptr);
  JUTVideo::destroyManager();
}
