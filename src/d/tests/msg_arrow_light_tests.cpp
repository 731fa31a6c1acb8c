#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_scrn_arrow.h"
#include "d/d_msg_scrn_light.h"
#include "d/d_pane_class.h"
#include "narwick/gx.h"
#include "save_test_support.h"
#include "testing/heap_arena.hpp"
#include "testing/j2d_animation_file.hpp"
#include "testing/layout_kit.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace msg_arrow_light_tests {
namespace {

using testing_support::AnimationBlock;
using testing_support::AnimationFile;
using testing_support::KitPane;

// A transform animation of `length` frames over one pane that stays put.
std::string transform_anm(int length) {
  AnimationBlock ank("ANK1", 36);
  ank.u8at(8, 2).u8at(9, 4).u16at(10, static_cast<uint16_t>(length)).u16at(12, 1);
  AnimationBlock::Bytes tracks;
  for (int i = 0; i < 9; ++i) {
    const AnimationBlock::Bytes none = AnimationBlock::u16s({0, 0, 0});
    tracks.insert(tracks.end(), none.begin(), none.end());
  }
  ank.link(20, tracks);
  ank.link(24, AnimationBlock::f32s({1}));
  ank.link(28, AnimationBlock::u16s({0}));
  ank.link(32, AnimationBlock::f32s({0}));
  const AnimationBlock::Bytes file = AnimationFile("bck1").block(ank).build();
  return std::string(file.begin(), file.end());
}

JKRMemArchive* mount(const std::string& image) {
  const u32 length = static_cast<u32>(image.size());
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length, 32, JKRHeap::getRootHeap()));
  std::memcpy(buffer, image.data(), length);
  return new (JKR_HEAP_TOKEN, JKRHeap::getRootHeap(), 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN1);
}

class ArrowAndLight : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    testing_support::root_heap();
    static u8 fifo[64 * 1024];
    GXInit(fifo, sizeof(fifo));
    vesk::config::Register(vesk::getSettings().game.recordingMode);
    vesk::getSettings().game.recordingMode.setValue(false);
    vesk::game_clock::internal::reset_state();
    vesk::game_clock::g_frameTiming.delta = vesk::game_clock::kStepSeconds;  // one game frame per draw
    d_msg_scrn_arrow::internal::reset_probe();
    g_MsgScrnLight_HIO_c = dMsgScrnLight_HIO_c{};

    testing_support::ResourceArchive msg0("msg0");
    msg0.file("yelvina_window_yajirushi.blo",
              testing_support::LayoutKit({{"set_ya_n", KitPane::Pane, 0, 0, 20, 20, ""},
                                          {"ya_next", KitPane::Pane, 0, 0, 20, 20, "set_ya_n"},
                                          {"ya_end", KitPane::Pane, 0, 0, 20, 20, "set_ya_n"}})
                  .build_string())
        .file("yelvina_window_yajirushi.bck", transform_anm(12));
    mMsg0 = mount(msg0.build());
    dComIfGp_setMsgArchive(0, mMsg0);

    testing_support::ResourceArchive main2D("main");
    main2D.file("yelvina_message_window_text_light.blo",
                testing_support::LayoutKit({{"moya00", KitPane::Picture, 0, 0, 16, 16, ""}}).build_string())
        .file("yelvina_message_window_text_light.bck", transform_anm(30));
    mMain2D = mount(main2D.build());
    dComIfGp_setMain2DArchive(mMain2D);
  }
  void TearDown() override {
    dComIfGp_setMsgArchive(0, nullptr);
    dComIfGp_setMain2DArchive(nullptr);
    mMsg0->unmount();
    mMain2D->unmount();
    vesk::game_clock::internal::reset_state();
    d_msg_scrn_arrow::internal::reset_probe();
    SaveTest::TearDown();
  }

  JKRMemArchive* mMsg0 = nullptr;
  JKRMemArchive* mMain2D = nullptr;
};

TEST_F(ArrowAndLight, TheArrowAndTheDotSwitchAndOnlyShownGroupsAnimate) {
  EXPECT_FALSE(hdArrowPlimm()) << "no HD assets";
  EXPECT_EQ(hdArrowArc(), mMsg0);
  dMsgScrnArrow_c arrow;
  ASSERT_NE(arrow.mNextPane->getPanePtr(), nullptr);
  ASSERT_NE(arrow.mBobAnm, nullptr);
  EXPECT_FALSE(arrow.mNextPane->isVisible());
  EXPECT_FALSE(arrow.mEndPane->isVisible());
  arrow.draw();
  EXPECT_FLOAT_EQ(arrow.mBobFrame, 0.0f) << "both groups hidden: nothing advances";
  arrow.dotAnimeMove();
  EXPECT_TRUE(arrow.mEndPane->isVisible());
  arrow.arwAnimeMove();
  EXPECT_TRUE(arrow.mNextPane->isVisible()) << "the arrow at once";
  EXPECT_FALSE(arrow.mEndPane->isVisible());
  for (int i = 0; i < 13; ++i) {
    arrow.draw();
  }
  EXPECT_FLOAT_EQ(arrow.mBobFrame, 1.0f) << "wrapped to the remainder of 12";
  arrow.dotAnimeMove();
  EXPECT_FALSE(arrow.mNextPane->isVisible());
  EXPECT_TRUE(arrow.mEndPane->isVisible());
  arrow.draw();
  EXPECT_FLOAT_EQ(arrow.mBobFrame, 1.0f) << "only the colour runs under the dot";
  arrow.arwAnimeInit();
  EXPECT_FLOAT_EQ(arrow.mBobFrame, 0.0f);
  EXPECT_FALSE(arrow.mNextPane->isVisible());
  arrow.setPos(30.0f, 40.0f);
  EXPECT_FLOAT_EQ(arrow.mRootPane->getPanePtr()->mTranslateX, 30.0f);
  // The probe keeps its answer for the run: a later HD archive does not change it.
  EXPECT_FALSE(hdArrowPlimm());
}

TEST_F(ArrowAndLight, GlintPlaysOrFadesByModeAndAlpha) {
  struct Case {
    u8 mode;
    f32 last;
    f32 alpha;
    bool plays;
  } cases[] = {
      {0, 0.0f, 1.0f, true},  {0, 0.0f, 0.99f, false}, {0, 1.0f, 0.5f, false}, {3, 0.4f, 0.6f, true},
      {3, 0.6f, 0.6f, true},  {3, 0.6f, 0.4f, false},  {5, 0.2f, 0.3f, true},  {5, 0.3f, 0.2f, false},
      {1, 0.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    dMsgScrnLight_c light(0, c.mode);
    ASSERT_NE(light.mLightPane->getPanePtr(), nullptr);
    light.mLastAlpha = c.last;
    f32 frame = 4.0f;
    light.draw(&frame, 100.0f, 50.0f, 1.0f, 1.0f, c.alpha, 0);
    EXPECT_EQ(light.mAnimating, c.plays ? 1 : 0) << int(c.mode) << " " << c.last << ">" << c.alpha;
    EXPECT_FLOAT_EQ(light.mLastAlpha, c.alpha);
    EXPECT_FLOAT_EQ(light.mLightPane->getPanePtr()->mTranslateX, 100.0f);
    EXPECT_FLOAT_EQ(light.mLightPane->getAlphaRate(), 1.0f) << "the base rate is put back";
  }
}

TEST_F(ArrowAndLight, AFrameReachingTheLengthRestartsAtZero) {
  dMsgScrnLight_c light(0, 0);
  ASSERT_NE(light.mGlowAnm, nullptr);
  f32 frame = 28.5f;
  light.draw(&frame, 0, 0, 1, 1, 1.0f, 0);
  EXPECT_FLOAT_EQ(frame, 29.5f);
  light.draw(&frame, 0, 0, 1, 1, 1.0f, 0);
  EXPECT_FLOAT_EQ(frame, 0.0f) << "not the remainder";
  // The other form runs at its speed.
  frame = 0.0f;
  light.draw(&frame, 0, 0, 1, 1, 1.0f, 2.5f, JUtility::TColor(1, 2, 3, 4), JUtility::TColor(5, 6, 7, 8));
  EXPECT_FLOAT_EQ(frame, 2.5f);
  EXPECT_EQ(light.mAppliedBlack, JUtility::TColor(1, 2, 3, 4));
  EXPECT_EQ(light.mAppliedWhite, JUtility::TColor(5, 6, 7, 8));
  EXPECT_EQ(dMsgScrnLight_c::liveCount(), 1);
}

TEST_F(ArrowAndLight, ColoursByTypeAndTunedByColourCode) {
  struct Case {
    u8 type;
    JUtility::TColor black, white;
  } cases[] = {
      {0, {160, 135, 20, 0}, {225, 210, 110, 160}},
      {1, {40, 110, 180, 0}, {40, 110, 180, 120}},
      {2, {255, 255, 150, 0}, {255, 255, 110, 210}},
      {4, {70, 150, 0, 0}, {70, 150, 0, 150}},
  };
  for (const Case& c : cases) {
    dMsgScrnLight_c light(c.type, 0);
    f32 frame = 0.0f;
    light.draw(&frame, 0, 0, 1, 1, 1.0f, 7);
    EXPECT_EQ(light.mAppliedBlack, c.black) << int(c.type);
    EXPECT_EQ(light.mAppliedWhite, c.white) << int(c.type);
  }
  // The tuned colours: type 2's table (black green 250) for every code; above 8 the pane's own.
  dMsgScrnLight_c light(2, 0);
  const JUtility::TColor ownBlack = static_cast<J2DPicture*>(light.mLightPane->getPanePtr())->getBlack();
  g_MsgScrnLight_HIO_c.mUseTuned = 1;
  g_MsgScrnLight_HIO_c.mWhiteA[5] = 77;
  f32 frame = 0.0f;
  light.draw(&frame, 0, 0, 1, 1, 1.0f, 5);
  EXPECT_EQ(light.mAppliedBlack, JUtility::TColor(255, 250, 150, 0));
  EXPECT_EQ(light.mAppliedWhite, JUtility::TColor(255, 255, 110, 77));
  light.draw(&frame, 0, 0, 1, 1, 1.0f, 9);
  EXPECT_EQ(light.mAppliedBlack, ownBlack) << "above code 8: the pane's own colours";
  // Types other than 0, 1, 2 and 4 leave the tables.
  g_MsgScrnLight_HIO_c.updateColor(3);
  EXPECT_EQ(g_MsgScrnLight_HIO_c.mBlackG[0], 250);
}

}  // namespace
}  // namespace msg_arrow_light_tests
