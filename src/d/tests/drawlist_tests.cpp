#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_menu_collect.h"
#include "narwick/mtx.h"
#include "testing/heap_arena.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace drawlist_tests {

std::vector<std::string> g_drawLog;

class LoggedEntry : public dDlst_base_c {
 public:
  explicit LoggedEntry(std::string name = "") : mName(std::move(name)) {}
  void draw() override { g_drawLog.push_back(mName); }
  std::string mName;
};

class LoggedPacket : public J3DPacket {
 public:
  explicit LoggedPacket(std::string name = "") : mName(std::move(name)) {}
  void draw() override { g_drawLog.push_back(mName); }
  std::string mName;
};

class DrawLists : public ::testing::Test {
 protected:
  void SetUp() override {
    JKRHeap* root = testing_support::root_heap();
    previous = JKRHeap::getSystemHeap();
    previousCurrent = JKRHeap::getCurrentHeap();
    heap = JKRExpHeap::create(0x20000, root, false);
    heap->becomeSystemHeap();
    vesk::game_clock::internal::reset_state();
    lists.init();
    g_drawLog.clear();
    Mtx identity;
    C_MTXIdentity(identity);
    j3dSys.setViewMtx(identity);
  }
  void TearDown() override {
    vesk::game_clock::internal::reset_state();
    dDlst_list_c::mWipe = 0;
    // Leave the lists on buckets of the heap they had, which outlives this test's heaps.
    previous->becomeSystemHeap();
    lists.init();
    heap->destroy();
    JKRHeap::setCurrentHeap(previousCurrent);
  }

  // A packet at depth `depth` in front of the camera (the view looks down -z).
  int bucketOf(J3DDrawBuffer* buffer, f32 depth) {
    LoggedPacket packet;
    Vec position = {0.0f, 0.0f, -depth};
    EXPECT_EQ(dDlst_list_c::entryZSortXluDrawList(buffer, &packet, position), 1);
    for (u32 i = 0; i < buffer->getBufSize(); ++i) {
      if (buffer->getBucket(i) == &packet) {
        buffer->frameInit();
        return static_cast<int>(i);
      }
    }
    buffer->frameInit();
    return -1;
  }

  dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
  JKRExpHeap* heap = nullptr;
  JKRHeap* previous = nullptr;
  JKRHeap* previousCurrent = nullptr;
};

TEST_F(DrawLists, InitShapesTheBuffersAndSelectsTheMainPair) {
  struct Case {
    int index;
    u32 buckets;
    u32 sortMode;
  };
  const Case cases[] = {
      {dDlst_list_c::kSkyOpa, 1, J3DDrawBufSortMode_Non},    {dDlst_list_c::kBgOpa, 128, J3DDrawBufSortMode_Mat},
      {dDlst_list_c::kMainXlu, 256, J3DDrawBufSortMode_Z},   {dDlst_list_c::kPacket, 1, J3DDrawBufSortMode_Mat},
      {dDlst_list_c::kFilter, 32, J3DDrawBufSortMode_Z},     {dDlst_list_c::kItem3DOpa, 16, J3DDrawBufSortMode_Non},
      {dDlst_list_c::k3Dlast, 4, J3DDrawBufSortMode_Mat},
  };
  for (const Case& c : cases) {
    J3DDrawBuffer* buffer = lists.getBuffer(c.index);
    ASSERT_NE(buffer->mpBuffer, nullptr) << c.index;
    EXPECT_EQ(buffer->getBufSize(), c.buckets) << c.index;
    EXPECT_EQ(buffer->getSortMode(), c.sortMode) << c.index;
  }
  EXPECT_EQ(j3dSys.getDrawBuffer(0), lists.getBuffer(dDlst_list_c::kMainOpa));
  EXPECT_EQ(j3dSys.getDrawBuffer(1), lists.getBuffer(dDlst_list_c::kMainXlu));
}

TEST_F(DrawLists, TranslucentPacketsGoToTheBucketOfTheirDepth) {
  J3DDrawBuffer* buffer = lists.getBuffer(dDlst_list_c::kMainXlu);
  const f32 h = 9999.0f / 256.0f;
  struct Case {
    f32 depth;
    int bucket;
  };
  const Case cases[] = {
      {1.0f + h, 255},  // nearest
      {-50.0f, 255},    // behind the camera
      {10000.0f - h, 0}, {20000.0f, 0},
      {5000.0f, 255 - static_cast<int>(5000.0f / h)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bucketOf(buffer, c.depth), c.bucket) << c.depth;
  }
}

TEST_F(DrawLists, FarPacketsAreDrawnFirstAndSharedBucketsLatestFirst) {
  LoggedPacket far("far"), nearA("nearA"), nearB("nearB");
  Vec farPos = {0.0f, 0.0f, -9000.0f};
  Vec nearPos = {0.0f, 0.0f, -2.0f};
  dComIfGd_entryZSortXluList(&nearA, nearPos);
  dComIfGd_entryZSortXluList(&far, farPos);
  dComIfGd_entryZSortXluList(&nearB, nearPos);
  dComIfGd_drawXluList();
  EXPECT_EQ(g_drawLog, (std::vector<std::string>{"far", "nearB", "nearA"}));
  EXPECT_EQ(j3dSys.mDrawMode, 4u);
}

TEST_F(DrawLists, TwoDListsDropEntriesBeyondTheirCapacity) {
  LoggedEntry entry("e");
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(dComIfGd_set2DOpa(&entry));
  }
  EXPECT_FALSE(dComIfGd_set2DOpa(&entry));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(dComIfGd_setCopy2D(&entry));
  }
  EXPECT_FALSE(dComIfGd_setCopy2D(&entry));
  dComIfGd_drawCopy2D();
  EXPECT_EQ(g_drawLog.size(), 4u);
}

TEST_F(DrawLists, TwoDListsDrawInEntryOrderAndRefuseNonStepFrames) {
  LoggedEntry a("a"), b("b"), c("c");
  ASSERT_TRUE(dComIfGd_set2DXlu(&a));
  ASSERT_TRUE(dComIfGd_set2DXlu(&b));
  vesk::game_clock::g_frameTiming.separatePresentation = true;  // an in-between frame
  EXPECT_FALSE(vesk::game_clock::is_sim_frame());
  EXPECT_FALSE(dComIfGd_set2DXlu(&c));
  vesk::game_clock::g_frameTiming.separatePresentation = false;
  dComIfGd_draw2DXlu();
  EXPECT_EQ(g_drawLog, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DrawLists, ResetEmptiesEveryListAndSelectsTheMainPair) {
  LoggedEntry entry;
  LoggedPacket packet;
  dDlst_window_c window;
  dComIfGd_set2DOpa(&entry);
  dComIfGd_setWindow(&window);
  lists.getBuffer(dDlst_list_c::kBgOpa)->entryImm(&packet, 3);
  dComIfGd_setListBG();
  dMenu_Collect3D_c::mViewOffsetY = 12.0f;
  dComIfGd_reset();
  EXPECT_EQ(dMenu_Collect3D_c::mViewOffsetY, -100.0f);
  EXPECT_EQ(lists.getBuffer(dDlst_list_c::kBgOpa)->getBucket(3), nullptr);
  EXPECT_EQ(j3dSys.getDrawBuffer(0), lists.getBuffer(dDlst_list_c::kMainOpa));
  EXPECT_EQ(lists.m2DOpaCursor, lists.m2DOpa);
  EXPECT_EQ(lists.get2DListCount(), 0);
  // The window and view stay for the next draw.
  EXPECT_EQ(lists.mWindow, &window);
}

TEST_F(DrawLists, DepthReadsAreBoundedAndServedLater) {
  u32 accepted = 0xFFFFFFFFu;
  u32 refused = 0xFFFFFFFFu;
  EXPECT_TRUE(dComIfGd_peekZ(607, 447, &accepted));
  EXPECT_FALSE(dComIfGd_peekZ(608, 0, &refused));
  EXPECT_FALSE(dComIfGd_peekZ(0, 448, &refused));
  EXPECT_FALSE(dComIfGd_peekZ(-1, 0, &refused));
  EXPECT_EQ(accepted, 0xFFFFFFFFu);  // nothing read until the next step starts
  dComIfGd_peekZdata();
  EXPECT_EQ(accepted, 0u);  // the null device has no depth to give
  EXPECT_EQ(refused, 0xFFFFFFFFu);
  EXPECT_EQ(lists.mPeekZ.mCount, 0);

  u32 sink[64];
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(dComIfGd_peekZ(static_cast<s16>(i), 0, &sink[i]));
  }
  EXPECT_FALSE(dComIfGd_peekZ(0, 0, &refused));
}

// Runs one painted frame of the wipe, one 30 Hz frame long.
void stepWipe(dDlst_list_c& lists) {
  lists.reset();
  dDlst_list_c::calcWipe();
}

TEST_F(DrawLists, AClosingWipeKeepsCoveringTheScreen) {
  vesk::game_clock::g_frameTiming.delta = vesk::game_clock::kStepSeconds;
  dDlst_list_c::wipeIn(1.0f);
  EXPECT_EQ(dDlst_list_c::mWipeRate, 1.0f);
  EXPECT_EQ(dDlst_list_c::mWipeSpeed, -1.0f);
  EXPECT_EQ(dDlst_list_c::mWipeDlst.mColor0.a, 255);
  for (int i = 0; i < 3; ++i) {
    stepWipe(lists);
    EXPECT_EQ(dDlst_list_c::mWipeRate, 0.0f);
    EXPECT_EQ(dDlst_list_c::mWipe, 1);
    EXPECT_EQ(dDlst_list_c::mWipeDlst.mScaleS, 0.0f);
    EXPECT_EQ(lists.m2DXluCursor - lists.m2DXlu, 1);
  }
}

TEST_F(DrawLists, AnOpeningWipeIsClampedDrawnAndEnds) {
  vesk::game_clock::g_frameTiming.delta = vesk::game_clock::kStepSeconds;
  dDlst_list_c::wipeIn(-0.4f);  // a positive speed opens
  EXPECT_EQ(dDlst_list_c::mWipeRate, 0.0f);
  stepWipe(lists);
  EXPECT_NEAR(dDlst_list_c::mWipeRate, 0.4f, 1e-5f);
  EXPECT_NEAR(dDlst_list_c::mWipeDlst.mScaleT, 2.0f * 0.4f * 1.218f, 1e-5f);
  stepWipe(lists);
  stepWipe(lists);  // 1.2 overshoots
  EXPECT_EQ(dDlst_list_c::mWipeRate, 1.0f);
  EXPECT_EQ(dDlst_list_c::mWipe, 0);
  EXPECT_EQ(dDlst_list_c::mWipeDlst.mScaleS, 2.0f);
  EXPECT_EQ(lists.m2DXluCursor - lists.m2DXlu, 1);
  stepWipe(lists);
  EXPECT_EQ(lists.m2DXluCursor, lists.m2DXlu);
}

TEST_F(DrawLists, BuffersWithoutMemoryRefuseEveryEntry) {
  JKRExpHeap* tiny = JKRExpHeap::create(0x200, heap, false);  // destroyed with the fixture's heap
  ASSERT_NE(tiny, nullptr);
  tiny->becomeSystemHeap();
  lists.init();
  heap->becomeSystemHeap();
  J3DDrawBuffer* main = lists.getBuffer(dDlst_list_c::kMainXlu);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mpBuffer, nullptr);
  LoggedPacket packet("p");
  Vec position = {0.0f, 0.0f, -100.0f};
  EXPECT_EQ(dComIfGd_entryZSortXluList(&packet, position), 0);
  EXPECT_EQ(lists.getBuffer(dDlst_list_c::kBgOpa)->entryImm(&packet, 0), 0);
  dComIfGd_setListBG();
  dComIfGd_drawXluList();
  dComIfGd_reset();
  EXPECT_TRUE(g_drawLog.empty());
  lists.init();  // back to buffers from the fixture's heap before the tiny one goes
}

}  // namespace drawlist_tests
