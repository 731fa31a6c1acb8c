// The on-screen timer: its clock with pauses and limits, the start countdowns, a race timer carried over,
// the closing during a pause, the digits and counters, the popups, and the screen's panes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_timer.h"
#include "f_pc/f_pc_profile.h"
#include "save_test_support.h"
#include "testing/heap_arena.hpp"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "d/d_event.h"
#include "testing/layout_file.hpp"
#include "testing/layout_kit.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace {

OSTime g_now = 0;
OSTime testClock() { return g_now; }
void advanceMs(s64 ms) { g_now += ms * dTimer_c::kTicksPerMs; }

using testing_support::KitPane;

// The base screen with its groups, the counter digits and the first time digit, and the popup screen.
std::string timer_archive() {
  const std::vector<KitPane> base = {
      {"time_n", KitPane::Pane, 40, 30, 200, 40, ""},
      {"t_n_6", KitPane::Picture, 0, 0, 20, 30, "time_n"},
      {"cow_n", KitPane::Pane, 300, 30, 200, 40, ""},
      {"c_n_4", KitPane::Picture, 0, 0, 20, 30, "cow_n"},
      {"c_n_3", KitPane::Picture, 20, 0, 20, 30, "cow_n"},
      {"c_n_2", KitPane::Picture, 60, 0, 20, 30, "cow_n"},
      {"c_n_2_s", KitPane::Picture, 60, 0, 20, 30, "cow_n"},
      {"c_sl", KitPane::Picture, 40, 0, 20, 30, "cow_n"},
      {"cow_i_n", KitPane::Pane, 260, 30, 40, 40, ""},
  };
  const std::vector<KitPane> popup = {
      {"get_in_n", KitPane::Pane, 0, 0, 608, 448, ""},
      {"n_all", KitPane::Pane, 304, 224, 100, 30, "get_in_n"},
      {"get_in", KitPane::TextBox, 0, 0, 100, 30, "n_all"},
  };
  return testing_support::ResourceArchive("timer")
      .file("scrn/yelvina_game_image_cow_game.blo", testing_support::LayoutKit(base).build_string())
      .file("scrn/yelvina_game_image_cow_get_in.blo", testing_support::LayoutKit(popup).build_string())
      .build();
}

class Timer : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    testing_support::root_heap();
    m_archive = timer_archive();
    ASSERT_EQ(dComIfG_setObjectRes("Timer", m_archive.data(), static_cast<u32>(m_archive.size()), nullptr), 1);
    g_now = 1000 * dTimer_c::kTicksPerMs;
    dTimer_c::sGetTime = testClock;
    dComIfGp_getPlay().setTimerMode(-1);
    dComIfGp_getPlay().setTimerPtr(nullptr);
    vesk::game_clock::internal::reset_state();
    dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    lists.m2DOpaCursor = lists.m2DOpa;
  }
  void TearDown() override {
    if (m_made) {
      methods().mpDeleteFunc(timer());
    }
    dComIfG_deleteObjectResMain("Timer");
    g_timerHIO = dTimer_HIO_c{};
    dComIfGp_offPauseFlag();
    dComIfGp_getPlay().setTimerMode(-1);
    g_dComIfG_gameInfo.drawlist.m2DOpaCursor = g_dComIfG_gameInfo.drawlist.m2DOpa;
    save_test::SaveTest::TearDown();
  }
  static leafdraw_method_class& methods() { return *g_profile_TIMER.own_methods; }
  dTimer_c* timer() { return reinterpret_cast<dTimer_c*>(m_block.data()); }
  // A timer process made as the framework makes it, with its creation data.
  int create(u32 mode, u32 limitMs) {
    m_block.assign(sizeof(dTimer_c), 0);
    m_prm = fopMsg_prm_timer{};
    m_prm.mode = mode;
    m_prm.limit_time = limitMs;
    m_prm.timer_type = 3;
    timer()->append = &m_prm;
    int result = 0;
    for (int i = 0; i < 10 && result != 4; ++i) {
      result = methods().mpCreateFunc(timer());
    }
    m_made = result == 4;
    return result;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      methods().mpExecuteFunc(timer());
    }
  }

  std::string m_archive;
  std::vector<u8> m_block;
  fopMsg_prm_timer m_prm{};
  bool m_made = false;
};

TEST_F(Timer, PausedTimeIsNotCounted) {
  ASSERT_EQ(create(0, 600000), 4);
  EXPECT_EQ(dComIfGp_getPlay().getTimerMode(), 0);
  EXPECT_EQ(dComIfGp_getPlay().getTimerPtr(), timer());
  ASSERT_EQ(dComIfG_TimerStart(0, 0), 1);
  EXPECT_TRUE(dTimer_isStart());
  advanceMs(5000);
  step();
  EXPECT_EQ(timer()->getTimeMs(), 5000);
  EXPECT_EQ(dComIfGp_getPlay().getTimerNowTimeMs(), 5000);
  dComIfGp_onPauseFlag();
  step();
  EXPECT_FALSE(dTimer_isStart()) << "held while paused";
  advanceMs(10000);
  step();
  dComIfGp_offPauseFlag();
  step();
  advanceMs(2000);
  step();
  EXPECT_EQ(timer()->getTimeMs(), 7000) << "the 10 s pause is left out";
  EXPECT_EQ(timer()->mScreen->mTimeDigits[3], 7);
}

TEST_F(Timer, ReachingTheLimitShowsTheLimit) {
  ASSERT_EQ(create(1, 3000), 4);
  EXPECT_EQ(dComIfGp_getPlay().getTimerLimitTimeMs(), 3000);
  timer()->start(1);
  advanceMs(4500);
  step();
  EXPECT_EQ(timer()->getTimeMs(), 3000);
  EXPECT_EQ(timer()->getRestTimeMs(), 0);
  EXPECT_EQ(dTimer_getRestTimeMs(), 0);
  EXPECT_EQ(dComIfGp_getPlay().getTimerNowTimeMs(), 3000);
  const u8 zero[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(timer()->mScreen->mTimeDigits, zero, 6), 0) << "mode 1 shows the time left";
}

TEST_F(Timer, StartCountdownsHoldTheClock) {
  ASSERT_EQ(create(4, 60000), 4);
  ASSERT_EQ(timer()->start(4), 1);
  EXPECT_TRUE(dTimer_isReadyFlag());
  EXPECT_EQ(timer()->mReason, dTimer_c::kReasonCountdown);
  EXPECT_EQ(timer()->mCountdown, g_timerHIO.mStartCountdown + g_timerHIO.mStartExtra);
  EXPECT_EQ(timer()->mScreen->mPopupMessage, 1301);
  step(g_timerHIO.mStartExtra);
  EXPECT_EQ(timer()->mScreen->mPopupMessage, 1325) << "the countdown message at G";
  advanceMs(1000);
  step(g_timerHIO.mStartCountdown);
  EXPECT_TRUE(timer()->isStart());
  advanceMs(500);
  step();
  EXPECT_EQ(timer()->getTimeMs(), 500) << "the countdown's time is not counted";
  EXPECT_EQ(timer()->start(4), 0) << "started once";
}

TEST_F(Timer, ARaceTimerCarriesOverOnlyOnTheRaceStage) {
  ASSERT_EQ(create(3, 90000), 4);
  timer()->start(3);
  step(g_timerHIO.mStartCountdown + 1);
  advanceMs(4000);
  step();
  ASSERT_EQ(timer()->getTimeMs(), 4000);
  methods().mpDeleteFunc(timer());
  m_made = false;
  EXPECT_EQ(dComIfGp_getPlay().getTimerMode(), 3) << "kept for the next stage";
  EXPECT_EQ(dComIfGp_getPlay().getTimerNowTimeMs(), 4000);

  ASSERT_EQ(create(10, 0), 4);
  EXPECT_EQ(timer()->mMode, 3);
  EXPECT_EQ(timer()->mState, dTimer_c::kStored);
  step(11);
  EXPECT_EQ(timer()->mState, dTimer_c::kRunning);
  advanceMs(250);
  step();
  EXPECT_EQ(timer()->getTimeMs(), 4250) << "continues from the carried time";
  methods().mpDeleteFunc(timer());
  m_made = false;

  EXPECT_EQ(dTimer_createStockTimer(), 0xFFFFFFFFu) << "another stage drops the race timer";
  EXPECT_EQ(dComIfGp_getPlay().getTimerMode(), -1);
  EXPECT_EQ(dTimer_createStockTimer(), 0xFFFFFFFFu) << "nothing stored";
}

TEST_F(Timer, OneTimerAtATime) {
  ASSERT_EQ(create(2, 0), 4);
  EXPECT_EQ(dTimer_createTimer(5, 1000, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f), 0xFFFFFFFFu);
  EXPECT_EQ(dComIfG_TimerStart(5, 0), 0) << "another mode";
  EXPECT_EQ(dComIfG_TimerEnd(2, -1), 1);
  EXPECT_EQ(timer()->mState, dTimer_c::kNotStarted) << "end acts on a running timer only";
}

TEST_F(Timer, ClosingGoesOnDuringAPause) {
  ASSERT_EQ(create(0, 0), 4);
  timer()->start(0);
  ASSERT_EQ(dComIfG_TimerDeleteRequest(0), 1);
  step();
  EXPECT_FALSE(timer()->mScreen->closeAnime());
  dComIfGp_onPauseFlag();
  for (int i = 0; i < 7; ++i) {
    methods().mpDrawFunc(timer());
  }
  EXPECT_TRUE(timer()->mScreen->closeAnime()) << "the closing frames ran while paused";
  EXPECT_EQ(g_dComIfG_gameInfo.drawlist.m2DOpaCursor, g_dComIfG_gameInfo.drawlist.m2DOpa) << "not drawn while paused";
  dComIfGp_offPauseFlag();
  methods().mpDrawFunc(timer());
  EXPECT_EQ(g_dComIfG_gameInfo.drawlist.m2DOpaCursor - g_dComIfG_gameInfo.drawlist.m2DOpa, 1);
}

TEST(TimerScreen, TimeDigits) {
  dDlst_TimerScrnDraw_c screen;
  struct Case {
    s32 ms;
    u8 digits[6];
  };
  const Case cases[] = {
      {83456, {0, 1, 2, 3, 4, 5}},
      {5999999, {9, 9, 5, 9, 9, 9}},
      {6000000, {9, 9, 5, 9, 9, 9}},
      {123456789, {9, 9, 5, 9, 9, 9}},
      {-5, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    screen.setTimer(c.ms);
    EXPECT_EQ(std::memcmp(screen.mTimeDigits, c.digits, 6), 0) << c.ms;
  }
}

TEST(TimerScreen, CountersStepOneUnitAtATime) {
  dDlst_TimerScrnDraw_c screen;
  screen.mMode = 3;
  screen.setCounter(3, 10);
  EXPECT_EQ(screen.mNowCount, 0) << "from nothing to 0 first";
  screen.setCounter(3, 10);
  screen.setCounter(3, 10);
  screen.setCounter(3, 10);
  ASSERT_EQ(screen.mNowCount, 3);
  std::vector<s32> shown;
  for (int i = 0; i < 4; ++i) {
    screen.setCounter(7, 10);
    shown.push_back(screen.mNowCount);
  }
  EXPECT_EQ(shown, (std::vector<s32>{4, 5, 6, 7}));
  screen.setCounter(6, 10);
  EXPECT_GT(screen.mFlashCounter, 50) << "a drop flashes in the race";
  screen.setCounter(200, 200);
  screen.setCounter(200, 200);
  EXPECT_LE(screen.mNowCount, 99);
  EXPECT_LE(screen.mMaxCount, 99);
}

TEST(TimerScreen, PopupsTakeFreeCellsUpToFifty) {
  dDlst_TimerScrnDraw_c screen;
  const s16 cells[9][2] = {{0, 0}, {-100, 0}, {100, 0}, {0, 75}, {-100, 75}, {100, 75}, {0, -50}, {-100, -75}, {100, -75}};
  for (int i = 0; i < 9; ++i) {
    ASSERT_EQ(screen.createGetIn(0, 0), 1);
    const dDlst_TimerScrnDraw_c::popup_c& popup = screen.mPopups[i + 1];
    EXPECT_EQ(popup.mCell, i);
    EXPECT_NEAR(popup.mX, cells[i][0], 20);
    EXPECT_NEAR(popup.mY, cells[i][1], 20);
    screen.presentAnims(1);  // past frame 40 the popup holds its cell
  }
  for (int i = 9; i < 50; ++i) {
    ASSERT_EQ(screen.createGetIn(0, 0), 1) << i;
  }
  EXPECT_EQ(screen.activePopups(), 50);
  EXPECT_EQ(screen.createGetIn(0, 0), 0) << "fifty at most";
  EXPECT_EQ(screen.createStart(1301), 0) << "a start message while popups show adds no slot";
  EXPECT_EQ(screen.mPopupMessage, 1301);
  for (int i = 0; i < 200; ++i) {
    screen.presentAnims(1);
  }
  EXPECT_EQ(screen.activePopups(), 0);
  EXPECT_EQ(screen.createStart(1301), 1);
  EXPECT_EQ(screen.mPopups[0].mKind, 1);
}

J2DPane* pane_of(J2DScreen* screen, const char* name) {
  return screen != nullptr ? screen->search(testing_support::kit_tag(name)) : nullptr;
}

TEST_F(Timer, TheScreenFindsItsPanesAndHidesTheDenominator) {
  ASSERT_EQ(create(1, 60000), 4);
  dDlst_TimerScrnDraw_c& screen = *timer()->mScreen;
  ASSERT_NE(screen.mScreen, nullptr);
  ASSERT_NE(screen.mGetInScreen, nullptr);
  EXPECT_NE(screen.mGroups[dDlst_TimerScrnDraw_c::kGroupTimer].mPane, nullptr);
  EXPECT_EQ(screen.mGroups[dDlst_TimerScrnDraw_c::kGroupParent].mPane, nullptr) << "the base screen has none";
  EXPECT_EQ(screen.mTimePanes[1][0], nullptr) << "a missing pane is left out";
  EXPECT_NE(screen.mTimePanes[0][0], nullptr);
  EXPECT_FALSE(pane_of(screen.mScreen, "c_n_2")->isVisible()) << "mode 1 shows no maximum";
  EXPECT_FALSE(pane_of(screen.mScreen, "c_n_2_s")->isVisible());
  EXPECT_FALSE(pane_of(screen.mScreen, "c_sl")->isVisible());
  EXPECT_TRUE(pane_of(screen.mScreen, "c_n_4")->isVisible());

  screen.setShowType(2);
  EXPECT_FALSE(pane_of(screen.mScreen, "time_n")->isVisible());
  EXPECT_TRUE(pane_of(screen.mScreen, "cow_n")->isVisible());
  EXPECT_EQ(dComIfGp_getPlay().getTimerType(), 2);
  screen.setShowType(1);
  EXPECT_TRUE(pane_of(screen.mScreen, "time_n")->isVisible());
  EXPECT_FALSE(pane_of(screen.mScreen, "cow_i_n")->isVisible());
}

TEST_F(Timer, TheGroupsSlideInFadeAndSlideOut) {
  ASSERT_EQ(create(0, 60000), 4);
  dDlst_TimerScrnDraw_c& screen = *timer()->mScreen;
  J2DPane* time = pane_of(screen.mScreen, "time_n");
  J2DPane* count = pane_of(screen.mScreen, "cow_n");
  EXPECT_EQ(time->getAlpha(), 0) << "hidden until the opening";
  EXPECT_FLOAT_EQ(time->mTranslateX, -10.0f);
  timer()->start(0);
  step(7);
  ASSERT_TRUE(screen.mOpeningPending);
  struct Row {
    u32 steps;
    f32 timeX;
    u8 timeAlpha;
    f32 countX;
    u8 countAlpha;
  };
  // Frames 5, 15 and 23: the timer group moves over 0-15, the counter over 7-22.
  const Row rows[] = {{5, 40.0f - 50.0f * (1.0f - 25.0f / 225.0f), 28, 250.0f, 0},
                      {10, 40.0f, 255, 300.0f - 50.0f * (1.0f - 64.0f / 225.0f), 73},
                      {8, 40.0f, 255, 300.0f, 255}};
  for (const Row& row : rows) {
    screen.presentAnims(row.steps);
    EXPECT_NEAR(time->mTranslateX, row.timeX, 0.01f) << row.steps;
    EXPECT_EQ(time->getAlpha(), row.timeAlpha) << row.steps;
    EXPECT_NEAR(count->mTranslateX, row.countX, 0.01f) << row.steps;
    EXPECT_EQ(count->getAlpha(), row.countAlpha) << row.steps;
  }
  EXPECT_TRUE(screen.mOpeningDone);

  dTimer_hide();
  screen.presentAnims(2);
  EXPECT_EQ(time->getAlpha(), 92) << "(5 - 2)^2 / 25";
  EXPECT_EQ(count->getAlpha(), 214) << "1 - 2^2 / 25";
  screen.presentAnims(3);
  EXPECT_EQ(time->getAlpha(), 0);
  EXPECT_EQ(count->getAlpha(), 0);
  dTimer_show();
  screen.presentAnims(5);
  EXPECT_EQ(time->getAlpha(), 255);

  timer()->deleteRequest();
  step();
  screen.presentAnims(7);
  EXPECT_NEAR(time->mTranslateX, -10.0f, 0.01f) << "closed: 50 to the left";
  EXPECT_EQ(count->getAlpha(), 0);
  EXPECT_TRUE(screen.closeAnime());
}

TEST_F(Timer, PopupsArePlacedOnTheirPaneAndRiseAndFade) {
  ASSERT_EQ(create(0, 60000), 4);
  dDlst_TimerScrnDraw_c& screen = *timer()->mScreen;
  J2DPane* all = pane_of(screen.mGetInScreen, "n_all");
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(dTimer_createGetIn2D(30, 40), 1);
  const dDlst_TimerScrnDraw_c::popup_c& popup = screen.mPopups[1];
  screen.presentAnims(20);
  ASSERT_FLOAT_EQ(popup.mFrame, 60.0f);
  screen.placePopup(1);
  EXPECT_FLOAT_EQ(all->mTranslateX, popup.mX);
  EXPECT_FLOAT_EQ(all->mTranslateY, popup.mY - 30.0f) << "0.075 x 20^2 higher";
  EXPECT_EQ(all->getAlpha(), 255);
  screen.presentAnims(static_cast<u32>(g_timerHIO.mPopupHold));
  screen.presentAnims(static_cast<u32>(g_timerHIO.mPopupFade / 3.0f));
  screen.placePopup(1);
  const f32 left = 2.0f / 3.0f;
  EXPECT_NEAR(all->getAlpha(), left * left * 255.0f, 1.0f) << "fading out";

  g_timerHIO.mPlaceAtPoint = true;
  ASSERT_EQ(screen.createGetIn(30, 40), 1);
  screen.presentAnims(10);
  screen.placePopup(2);
  g_timerHIO.mPlaceAtPoint = false;
  EXPECT_FLOAT_EQ(all->mTranslateX, 30.0f);
  EXPECT_FLOAT_EQ(all->mTranslateY, 40.0f) << "at its point, without rising";

  ASSERT_EQ(screen.createStart(1301), 0);
  screen.mPopups[0] = dDlst_TimerScrnDraw_c::popup_c{50.0f, -1.0f, 5, 6, 1, 0};
  screen.placePopup(0);
  EXPECT_FLOAT_EQ(all->mTranslateY, 6.0f) << "the start message does not rise";
}

}  // namespace
