#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "testing/heap_arena.hpp"

namespace {

class HeapLock : public ::testing::Test {
 protected:
  void SetUp() override {
    heap2D = JKRExpHeap::create(0x10000, testing_support::root_heap(), false);
    dComIfGp_setExpHeap2D(heap2D);
    dComIfG_play_item_c& item = dComIfGp_getPlay().mItem;
    item.mHeapLockFlag = 0;
    item.mSubHeapLockFlag[0] = item.mSubHeapLockFlag[1] = 0;
    item.mSubExpHeap2D[0] = item.mSubExpHeap2D[1] = nullptr;
  }
  void TearDown() override {
    dComIfGp_offHeapLockFlag(7);
    dComIfGp_offHeapLockFlag(8);
    dComIfGp_setExpHeap2D(nullptr);
    dComIfG_play_item_c& item = dComIfGp_getPlay().mItem;
    item.mSubExpHeap2D[0] = item.mSubExpHeap2D[1] = nullptr;
    item.mHeapLockFlag = 0;
    heap2D->destroy();
  }
  JKRExpHeap* heap2D = nullptr;
};

TEST_F(HeapLock, TheTwoSubHeapUsers) {
  const s32 free = heap2D->getTotalFreeSize();
  dComIfGp_setHeapLockFlag(7);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 5);
  ASSERT_NE(dComIfGp_getSubExpHeap2D(0), nullptr);
  ASSERT_NE(dComIfGp_getSubExpHeap2D(1), nullptr);
  EXPECT_NEAR(dComIfGp_getSubExpHeap2D(0)->getSize(), free * 0.4, 512.0) << "40 % of the free size, less the heap's own record";
  EXPECT_STREQ(dComIfGp_getSubExpHeap2D(0)->getName(), "SubExpHeap2D 0");
  EXPECT_STREQ(dComIfGp_getSubExpHeap2D(1)->getName(), "SubExpHeap2D 1");
  EXPECT_EQ(dComIfGp_getSubHeap2D(7), dComIfGp_getSubExpHeap2D(0));
  EXPECT_EQ(dComIfGp_getSubHeap2D(8), nullptr);
  EXPECT_EQ(dComIfGp_searchUseSubHeap2D(7), 0);
  EXPECT_EQ(dComIfGp_checkEmptySubHeap2D(), 1) << "the second is still free";
  dComIfGp_setHeapLockFlag(8);
  EXPECT_EQ(dComIfGp_getSubHeap2D(8), dComIfGp_getSubExpHeap2D(1));
  dComIfGp_offHeapLockFlag(7);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 5) << "user 8 still holds its sub-heap";
  EXPECT_NE(dComIfGp_getSubExpHeap2D(0), nullptr);
  dComIfGp_offHeapLockFlag(8);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0);
  EXPECT_EQ(dComIfGp_getSubExpHeap2D(0), nullptr);
  EXPECT_EQ(dComIfGp_getSubExpHeap2D(1), nullptr);
  EXPECT_EQ(heap2D->getTotalFreeSize(), free);
}

TEST_F(HeapLock, AMenuTakesTheSplitHeapWithoutDestroyingIt) {
  dComIfGp_setHeapLockFlag(7);
  dComIfGp_setHeapLockFlag(3);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 3);
  EXPECT_NE(dComIfGp_getSubExpHeap2D(0), nullptr);
  EXPECT_EQ(dComIfGp_getSubHeap2D(7), nullptr) << "only a split heap lends sub-heaps";
  EXPECT_EQ(dComIfGp_searchUseSubHeap2D(7), -1);
  EXPECT_EQ(dComIfGp_checkEmptySubHeap2D(), -1);
  dComIfGp_offHeapLockFlag(0);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0);
  dComIfGp_setHeapLockFlag(0);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0);
}

}  // namespace
