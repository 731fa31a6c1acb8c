#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"

namespace {

class NamedHeaps : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    OSReportEnable();
    system = JKRExpHeap::create(0x100000, nullptr, false);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(mDoExt_createGameHeap(0x40000, nullptr), nullptr);
    ASSERT_NE(mDoExt_createYelvinaHeap(0x40000, system), nullptr);
    mDoExt_SaveCurrentHeap = nullptr;
  }
  void TearDown() override {
    gameHeap = nullptr;
    yelvinaHeap = nullptr;
    mDoExt_SaveCurrentHeap = nullptr;
    testing_support::reset_heaps();
  }
  JKRExpHeap* system = nullptr;
};

}  // namespace

TEST_F(NamedHeaps, CreateFunctionsNameTheHeapsAndChooseTheFit) {
  EXPECT_STREQ(mDoExt_getGameHeap()->getName(), "gameHeap");
  EXPECT_EQ(mDoExt_getGameHeap()->mAllocMode, 1);
  EXPECT_STREQ(mDoExt_getYelvinaHeap()->getName(), "yelvinaHeap");
  EXPECT_EQ(mDoExt_getYelvinaHeap()->mAllocMode, 0);
  EXPECT_TRUE(mDoExt_getGameHeap()->getErrorFlag());
  struct Case {
    JKRExpHeap* (*create)(u32, JKRHeap*);
    JKRExpHeap* (*get)();
    const char* name;
    u8 mode;
  };
  const Case cases[] = {
      {mDoExt_createCommandHeap, mDoExt_getCommandHeap, "commandHeap", 0},
      {mDoExt_createArchiveHeap, mDoExt_getArchiveHeap, "archiveHeap", 1},
      {mDoExt_createJ2dHeap, mDoExt_getJ2dHeap, "j2dHeap", 1},
      {mDoExt_createDbPrintHeap, mDoExt_getDbPrintHeap, "DbPrintHeap", 0},
      {mDoExt_createHostIOHeap, mDoExt_getHostIOHeap, "HostIOHeap", 0},
  };
  for (const Case& c : cases) {
    JKRExpHeap* heap = c.create(0x1000, system);
    ASSERT_NE(heap, nullptr) << c.name;
    EXPECT_EQ(c.get(), heap);
    EXPECT_STREQ(heap->getName(), c.name);
    EXPECT_EQ(heap->mAllocMode, c.mode) << c.name;
  }
  EXPECT_EQ(mDoExt_getArchiveHeapPtr(), mDoExt_getArchiveHeap());
  JKRAssertHeap* assertHeap = mDoExt_createAssertHeap(system);
  ASSERT_NE(assertHeap, nullptr);
  EXPECT_EQ(mDoExt_getAssertHeap(), assertHeap);
  EXPECT_STREQ(assertHeap->getName(), "Assert");
  EXPECT_EQ(mDoExt_createCommandHeap(0x10, system), nullptr);
  EXPECT_EQ(mDoExt_getCommandHeap(), nullptr);
}

TEST_F(NamedHeaps, SolidHeapSizesAddTheOverhead) {
  struct Case {
    u32 size;
    u32 alignment;
    u32 blockSize;
  };
  const Case cases[] = {{100, 0, 384}, {100, 32, 400}, {16, 16, 288}};
  for (const Case& c : cases) {
    JKRSolidHeap* heap = mDoExt_createSolidHeap(c.size, gameHeap, c.alignment);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(gameHeap->getSize(heap), static_cast<s32>(c.blockSize));
    EXPECT_TRUE(heap->getErrorFlag());
    EXPECT_GE(heap->getFreeSize(), static_cast<s32>(c.size));
    mDoExt_destroySolidHeap(heap);
  }
  JKRSolidHeap* all = mDoExt_createSolidHeap(0, system, 0);
  ASSERT_NE(all, nullptr);
  EXPECT_LT(system->getFreeSize(), 64);
  mDoExt_destroySolidHeap(all);
  EXPECT_EQ(mDoExt_createSolidHeap(0xFFFFFF00u, gameHeap, 0), nullptr);
}

TEST_F(NamedHeaps, ToCurrentMakesTheNewHeapCurrentAndRestoreUndoesIt) {
  JKRHeap* before = mDoExt_getCurrentHeap();
  JKRSolidHeap* heap = mDoExt_createSolidHeapFromGameToCurrent(0x100, 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(mDoExt_getCurrentHeap(), heap);
  EXPECT_EQ(mDoExt_SaveCurrentHeap, before);
  void* p = operator new(100, JKR_HEAP_TOKEN);
  EXPECT_EQ(JKRHeap::findFromRoot(p), heap);
  const u32 adjusted = mDoExt_adjustSolidHeapToSystem(heap);
  EXPECT_EQ(mDoExt_getCurrentHeap(), before);
  EXPECT_EQ(mDoExt_SaveCurrentHeap, nullptr);
  // 104 bytes used keep 128 managed bytes; the block minus 128 is reported.
  const s32 block = gameHeap->getSize(heap);
  EXPECT_EQ(adjusted, static_cast<u32>(block - 128));
  mDoExt_destroySolidHeap(heap);
}

TEST_F(NamedHeaps, FailedCreationStillFillsTheSlot) {
  JKRHeap* slot = nullptr;
  JKRHeap* before = mDoExt_getCurrentHeap();
  // A solid parent without the error flag refuses quietly (an expanding parent would stop the program).
  JKRSolidHeap* parent = JKRSolidHeap::create(0x400, gameHeap, false);
  EXPECT_EQ(mDoExt_createSolidHeapToCurrent(&slot, 0x1000, parent, 0), nullptr);
  EXPECT_EQ(slot, before);
  EXPECT_EQ(mDoExt_getCurrentHeap(), before);
  JKRHeap* slot2 = nullptr;
  JKRSolidHeap* heap = mDoExt_createSolidHeapFromGameToCurrent(&slot2, 0x40, 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(slot2, before);
  EXPECT_EQ(mDoExt_setCurrentHeap(before), heap);
  mDoExt_destroySolidHeap(heap);
}

TEST_F(NamedHeaps, AdjustReportsResultsAndRefusals) {
  testing_support::LogCapture log;
  EXPECT_EQ(mDoExt_adjustSolidHeap(nullptr), 0xFFFFFFFFu);
  JKRSolidHeap* parent = mDoExt_createSolidHeap(0x2000, gameHeap, 0);
  JKRSolidHeap* inner = JKRSolidHeap::create(0x400, parent, false);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(mDoExt_adjustSolidHeap(inner), 0xFFFFFFFFu);
  EXPECT_TRUE(log.contains("親ヒープがExpでないのでアジャストできません 0x"));

  JKRSolidHeap* small = mDoExt_createSolidHeapFromSystem(0, 0);
  ASSERT_NE(small, nullptr);
  const s32 objectPart = static_cast<s32>(small->mStart - reinterpret_cast<u8*>(small));
  EXPECT_EQ(mDoExt_adjustSolidHeap(small), static_cast<u32>(objectPart - 128));
  mDoExt_destroySolidHeap(small);
  mDoExt_destroySolidHeap(parent);
}

TEST_F(NamedHeaps, SafeSizesAndGroups) {
  gameHeap->alloc(64, 0);
  EXPECT_EQ(mDoExt_getSafeGameHeapSize(), -1);
  mDoExt_setSafeGameHeapSize();
  EXPECT_EQ(mDoExt_getSafeGameHeapSize(), 96);
  EXPECT_EQ(gameHeap->getCurrentGroupId(), 7);
  const u8 group = yelvinaHeap->getCurrentGroupId();
  mDoExt_addSafeYelvinaHeapSize(5);
  EXPECT_EQ(mDoExt_getSafeYelvinaHeapSize(), -6);
  EXPECT_EQ(yelvinaHeap->getCurrentGroupId(), static_cast<u8>(group + 1));
  mDoExt_setAraCacheSize(1234);
  EXPECT_EQ(mDoExt_getAraCacheSize(), 1234u);
}

TEST_F(NamedHeaps, DummyCheckHeapProbe) {
  EXPECT_EQ(DummyCheckHeap_create(), 0);
  EXPECT_EQ(DummyCheckHeap_isVirgin(), 1);
  ASSERT_EQ(DummyCheckHeap_init(), 1);
  ASSERT_EQ(DummyCheckHeap_create(), 1);
  EXPECT_EQ(DummyCheckHeap_create(), 1);
  EXPECT_EQ(DummyCheckHeap_isVirgin(), 1);
  dch->mpData[10] = 0;
  EXPECT_EQ(DummyCheckHeap_isVirgin(), 0);
  DummyCheckHeap_check();
  DummyCheckHeap_destroy();
  EXPECT_EQ(dch->mpHeap, nullptr);
  EXPECT_EQ(DummyCheckHeap_isVirgin(), 1);
  jkrDelete(dch);
  dch = nullptr;
}
