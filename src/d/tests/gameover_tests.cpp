// The game-over screen: its states from the player's death to the save menu's answer, what continuing and
// quitting do, and the screen and capture it queues.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTFader.h"
#include "d/d_com_inf_game.h"
#include "d/d_gameover.h"
#include "d/d_menu_save.h"
#include "d/d_meter2_info.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_graphic.h"
#include "save_test_support.h"
#include "testing/heap_arena.hpp"
#include "testing/layout_file.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/kovari.hpp"

namespace {

// The "Gover" archive with its layout file.
std::string gover_archive() {
  const uint8_t black[4] = {0, 0, 0, 255};
  const testing_support::LayoutFile::Bytes layout = testing_support::LayoutFile().info(608, 448, black).end().build();
  return testing_support::ResourceArchive("gover")
      .file("scrn/yelvina_game_over.blo", std::string(layout.begin(), layout.end()))
      .build();
}

class GameOver : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    m_heap = JKRExpHeap::create(0x40000, testing_support::root_heap(), false);
    dComIfGp_setExpHeap2D(m_heap);
    m_archive = gover_archive();
    ASSERT_EQ(dComIfG_setObjectRes("Gover", m_archive.data(), static_cast<u32>(m_archive.size()), nullptr), 1);
    m_fader = std::make_unique<JUTFader>(0, 0, 608, 448, JUtility::TColor(255, 255, 255, 255));
    m_fader->setStatus(JUTFader::EClear, 0);
    mDoGph_gInf_c::mFader = m_fader.get();
    m_savedReset = mDoRst::mResetData;
    mDoRst::mResetData = &m_reset;
    vesk::game_clock::internal::reset_state();
    dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    lists.m2DOpaCursor = lists.m2DOpa;
    lists.mCopy2DCursor = lists.mCopy2D;
  }
  void TearDown() override {
    if (m_made) {
      methods().mpDeleteFunc(process());
    }
    dComIfG_deleteObjectResMain("Gover");
    mDoRst::mResetData = m_savedReset;
    mDoGph_gInf_c::mFader = nullptr;
    dComIfGp_offPauseFlag();
    dComIfGp_setExpHeap2D(nullptr);
    m_heap->destroy();
    dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    lists.m2DOpaCursor = lists.m2DOpa;
    lists.mCopy2DCursor = lists.mCopy2D;
    save_test::SaveTest::TearDown();
  }

  static leafdraw_method_class& methods() { return *g_profile_GAMEOVER.own_methods; }
  dGameover_c* process() { return reinterpret_cast<dGameover_c*>(m_block.data()); }
  // Creates the screen of a kind as the process framework would: the create method until it completes.
  int create(u8 type) {
    dMeter2Info_setGameOverType(type);
    int result = 0;
    for (int i = 0; i < 10 && result != 4; ++i) {
      result = methods().mpCreateFunc(process());
    }
    m_made = result == 4;
    return result;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      methods().mpExecuteFunc(process());
    }
  }
  // Steps until the state is reached; the number of steps, or -1.
  int stepsTo(u8 state) {
    for (int n = 1; n <= 300; ++n) {
      step();
      if (process()->mState == state) {
        return n;
      }
    }
    return -1;
  }

  JKRExpHeap* m_heap = nullptr;
  std::string m_archive;
  std::unique_ptr<JUTFader> m_fader;
  mDoRstData m_reset{};
  mDoRstData* m_savedReset = nullptr;
  std::vector<u8> m_block = std::vector<u8>(sizeof(dGameover_c), 0);
  bool m_made = false;
};

TEST_F(GameOver, CreationWaitsForPauseLocksAndMessages) {
  dComIfGp_onPauseFlag();
  EXPECT_EQ(methods().mpCreateFunc(process()), 0);
  dComIfGp_offPauseFlag();
  dComIfGp_setHeapLockFlag(3);
  EXPECT_EQ(methods().mpCreateFunc(process()), 0);
  dComIfGp_offHeapLockFlag();
  EXPECT_EQ(dComIfGs_getDeathCount(), 0) << "nothing happened yet";
  EXPECT_EQ(create(0), 4);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 6);
}

TEST_F(GameOver, ANormalGameOverCountsADeathAndContinues) {
  vesk::kovari::set_damage_curse(true);
  ASSERT_EQ(create(0), 4);
  EXPECT_EQ(dComIfGs_getDeathCount(), 1);
  EXPECT_EQ(m_fader->mColor.r, 0) << "the fader turns black";
  EXPECT_EQ(process()->mState, dGameover_c::kPlayerAnmWait);
  step(5);
  EXPECT_EQ(process()->mState, dGameover_c::kPlayerAnmWait) << "waits for the player's death animation";
  process()->setDisplayReady(1);
  EXPECT_EQ(stepsTo(dGameover_c::kDispFadeOut), 1);
  EXPECT_EQ(m_fader->mDuration, 15);
  EXPECT_EQ(stepsTo(dGameover_c::kDispWait), 30);
  EXPECT_FALSE(vesk::kovari::damage_curse_active()) << "figurine effects end";
  EXPECT_EQ(stepsTo(dGameover_c::kSaveOpen), 90);

  dComIfGp_onPauseFlag();
  methods().mpDrawFunc(process());
  dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
  ASSERT_EQ(lists.mCopy2DCursor - lists.mCopy2D, 1) << "the frozen frame is captured";
  ASSERT_EQ(lists.m2DOpaCursor - lists.m2DOpa, 1);
  lists.m2DOpa[0]->draw();
  EXPECT_EQ(process()->mScreen->mSparkles, 8) << "a sparkle over each letter";

  EXPECT_EQ(stepsTo(dGameover_c::kDeleteWait), 3);
  EXPECT_EQ(dComIfGp_getGameoverStatus(), 2);
  EXPECT_FALSE(dComIfGp_isPauseFlag());
  EXPECT_EQ(m_reset.mResetRequest, 0);
}

TEST_F(GameOver, StoryGameOversShowNoCountOrSparklesAndFadeTheBackground) {
  for (u8 type : {1, 2}) {
    ASSERT_EQ(create(type), 4);
    EXPECT_EQ(dComIfGs_getDeathCount(), 0);
    EXPECT_EQ(process()->mState, dGameover_c::kDemoFadeIn);
    EXPECT_EQ(process()->mSaveMenu->getUseType(), type == 1 ? 3 : 4);
    process()->mScreen->draw();
    EXPECT_EQ(process()->mScreen->mSparkles, 0);
    EXPECT_EQ(stepsTo(dGameover_c::kSaveOpen), 30);
    EXPECT_EQ(stepsTo(dGameover_c::kDemoFadeOut), 3);
    EXPECT_EQ(dComIfGp_getGameoverStatus(), 1);
    EXPECT_EQ(stepsTo(dGameover_c::kDeleteWait), 30);
    methods().mpDeleteFunc(process());
    m_made = false;
    m_block.assign(sizeof(dGameover_c), 0);
    EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0) << "the lock is released";
  }
}

TEST_F(GameOver, QuittingAsksForAResetToTheTitle) {
  ASSERT_EQ(create(0), 4);
  process()->mSaveMenu->selectAnswer(dMenu_save_c::kQuit);
  process()->setDisplayReady(1);
  ASSERT_GT(stepsTo(dGameover_c::kDeleteWait), 0);
  EXPECT_EQ(dComIfGp_getGameoverStatus(), 3);
  EXPECT_EQ(m_reset.mResetRequest, 1);
}

TEST_F(GameOver, ContinuingGivesTheLanternBackWithItsOil) {
  dComIfGs_onItemFirstBit(0x48);
  dMeter2Info_setOilGaugeBackUp(5000);
  dMeter2Info_setMiniGameItem(2);
  const u16 kept = dSv_event_flag_c::saveBitLabels[224];
  dComIfGs_onEventBit(kept);
  ASSERT_EQ(create(0), 4);
  process()->setDisplayReady(1);
  ASSERT_GT(stepsTo(dGameover_c::kDeleteWait), 0);
  EXPECT_EQ(dComIfGs_getItem(1, false), 0x48);
  EXPECT_EQ(dComIfGs_getOil(), 5000);
  EXPECT_EQ(dMeter2Info_getMiniGameItemSetFlag(), 0);
  EXPECT_FALSE(dComIfGs_isEventBit(kept)) << "cleared while label 226 is clear";
}

TEST_F(GameOver, DeletingWithoutAnIdChangesNothing) {
  dMeter2Info_setGameOverType(2);
  u32 id = 0xFFFFFFFF;
  EXPECT_FALSE(d_GameOver_Delete(id));
  EXPECT_EQ(id, 0xFFFFFFFFu);
  EXPECT_EQ(dMeter2Info_getGameOverType(), 2);
}

}  // namespace

namespace {

TEST(GameOverCapture, CopiesTheFrameThenDrawsTheFrameBufferCopyOverTheScreen) {
  alignas(32) static u8 list[16384];
  dDlst_Gameover_CAPTURE_c capture;
  GXBeginDisplayList(list, sizeof(list));
  capture.draw();
  const u32 size = GXEndDisplayList();
  int copies = 0;
  int quads = 0;
  for (u32 i = 0; i + 4 < size; ++i) {
    copies += list[i] == 0x61 && list[i + 1] == 0x52 ? 1 : 0;
    quads += list[i] == GX_QUADS && list[i + 1] == 0x00 && list[i + 2] == 0x04 ? 1 : 0;
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(quads, 1);
}

}  // namespace
