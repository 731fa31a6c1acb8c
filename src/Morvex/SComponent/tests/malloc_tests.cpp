#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_API.h"
#include "Morvex/SComponent/c_malloc.h"
#include "testing/heap_arena.hpp"

TEST(cMl, AllocatesFromTheFrameworkHeapsTail) {
  testing_support::reset_heaps();
  JKRExpHeap* heap = JKRExpHeap::create(0x4000, nullptr, false);
  cMl::init(heap);
  EXPECT_EQ(cMl::Heap, heap);
  const s32 before = heap->getTotalFreeSize();
  EXPECT_EQ(cMl::memalignB(-4, 0), nullptr);
  EXPECT_EQ(heap->getTotalFreeSize(), before);
  void* block = cMl::memalignB(-4, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(JKRExpHeap::CMemBlock::getHeapBlock(block)->isTempMemBlock());
  EXPECT_EQ(heap->getSize(block), 12);
  cMl::free(nullptr);
  cMl::free(block);
  EXPECT_EQ(heap->getTotalFreeSize(), before);
  cMl::init(nullptr);
  testing_support::reset_heaps();
}

namespace {
int gMallocCalls = 0;
}

TEST(cAPIGph, HooksCallTheInstalledEntriesOnly) {
  const cAPI_Interface saved = g_cAPI_Interface;
  gMallocCalls = 0;
  cAPIGph_Painter();  // empty entries do nothing
  g_cAPI_Interface.painter = [] { gMallocCalls += 1; };
  g_cAPI_Interface.beforeOfDraw = [] { gMallocCalls += 10; };
  g_cAPI_Interface.afterOfDraw = [] { gMallocCalls += 100; };
  cAPIGph_Painter();
  cAPIGph_BeforeOfDraw();
  cAPIGph_AfterOfDraw();
  EXPECT_EQ(gMallocCalls, 111);
  g_cAPI_Interface = saved;
}

#include "Morvex/SComponent/c_API_controller_pad.h"

TEST(cAPICPad, AnyButtonIsANewPressOfABOrStart) {
  struct Case {
    u32 trigger;
    u32 expected;
  };
  const Case cases[] = {{0x100, 0x100}, {0x200, 0x200}, {0x1000, 0x1000}, {0x0C00, 0}, {0x1301, 0x1300}};
  for (const Case& c : cases) {
    mDoCPd_c::m_cpadInfo[1].mTrigger = c.trigger;
    EXPECT_EQ(cAPICPad_ANY_BUTTON(1), c.expected) << c.trigger;
  }
  mDoCPd_c::m_cpadInfo[1].mHold = 0x100;  // held, not newly pressed
  mDoCPd_c::m_cpadInfo[1].mTrigger = 0;
  EXPECT_EQ(cAPICPad_ANY_BUTTON(1), 0u);
}
