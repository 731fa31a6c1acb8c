#include <gtest/gtest.h>

#include "JKernel/JKRSolidHeap.h"
#include "heap_fixture.hpp"

using heap_test::HeapTest;
using heap_test::sink;

namespace {

uintptr_t solid_addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class SolidHeapTest : public HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    parent = keep(JKRExpHeap::create(0x10000, nullptr, false));
    heap = JKRSolidHeap::create(0x1000, parent, false);
    ASSERT_NE(heap, nullptr);
  }
  JKRExpHeap* parent = nullptr;
  JKRSolidHeap* heap = nullptr;
};

}  // namespace

TEST_F(SolidHeapTest, HeadAllocationsMoveTheHeadPointer) {
  EXPECT_EQ(heap->getHeapType(), JKRHeapTypeCode("SLID"));
  const u32 size = heap->mSize;
  EXPECT_EQ(heap->getFreeSize(), static_cast<s32>(size));
  // Start 32-aligned for the expected padding below.
  if (solid_addr(heap->mStart) % 32 != 0) {
    heap->alloc(16, 0);
  }
  u8* start = heap->mSolidHead;
  const u32 before = heap->mFreeSize;
  EXPECT_EQ(heap->alloc(1, 0), start);
  EXPECT_EQ(heap->mSolidHead, start + 8);
  EXPECT_EQ(heap->alloc(1, 32), start + 32);
  EXPECT_EQ(heap->mFreeSize, before - 8 - 24 - 8);
  EXPECT_EQ(heap->getMaxFreeBlock(), heap->mSolidHead);
  EXPECT_TRUE(heap->check());
}

TEST_F(SolidHeapTest, TailAllocationsAndFreeTail) {
  const u32 before = heap->mFreeSize;
  u8* tail = heap->mSolidTail;
  ASSERT_EQ(solid_addr(tail) % 16, 0u);
  EXPECT_EQ(heap->alloc(10, -16), tail - 16);
  EXPECT_EQ(heap->mFreeSize, before - 16);
  heap->alloc(3, -4);
  void* head = heap->alloc(40, 0);
  heap->freeTail();
  EXPECT_EQ(heap->mFreeSize, before - 40);
  EXPECT_EQ(heap->mSolidTail, heap->mEnd);
  EXPECT_EQ(heap->mSolidHead, static_cast<u8*>(head) + 40);
  EXPECT_TRUE(heap->check());
}

TEST_F(SolidHeapTest, RequestsThatDoNotFitReportTheFullCost) {
  heap->alloc(1, 0);
  const u32 before = heap->mFreeSize;
  u8* head = heap->mSolidHead;
  EXPECT_EQ(heap->alloc(before, 64), nullptr);
  const u32 padding = static_cast<u32>(((solid_addr(head) + 63) & ~uintptr_t{63}) - solid_addr(head));
  char expected[80];
  std::snprintf(expected, sizeof(expected), "allocFromHead: cannot alloc memory (0x%x byte).",
                padding + ((before + 7) & ~7u));
  EXPECT_TRUE(sink().contains(expected));
  EXPECT_EQ(heap->mFreeSize, before);
  EXPECT_EQ(heap->mSolidHead, head);
  EXPECT_EQ(heap->alloc(before + 1, -4), nullptr);
  EXPECT_TRUE(sink().contains("allocFromTail: cannot alloc memory"));
}

TEST_F(SolidHeapTest, ErrorFlagCallsTheHandler) {
  static JKRHeap* failedHeap;
  static u32 failedSize;
  failedHeap = nullptr;
  JKRErrorHandler previous = JKRHeap::setErrorHandler([](void* h, u32 size, int) {
    failedHeap = static_cast<JKRHeap*>(h);
    failedSize = size;
  });
  heap->setErrorFlag(true);
  EXPECT_EQ(heap->alloc(0x10000, 0), nullptr);
  EXPECT_EQ(failedHeap, heap);
  EXPECT_EQ(failedSize, 0x10000u);
  JKRHeap::setErrorHandler(previous);
}

TEST_F(SolidHeapTest, SingleBlocksCannotBeFreedOrSized) {
  void* p = heap->alloc(16, 0);
  const u32 before = heap->mFreeSize;
  heap->free(p);
  EXPECT_EQ(heap->mFreeSize, before);
  EXPECT_TRUE(sink().contains("free: cannot free memory block"));
  EXPECT_EQ(heap->resize(p, 8), -1);
  EXPECT_TRUE(sink().contains("resize: cannot resize memory block"));
  EXPECT_EQ(heap->getSize(p), -1);
  EXPECT_TRUE(sink().contains("getSize: cannot get memory block size"));
}

TEST_F(SolidHeapTest, AdjustSizeKeepsTheHeadAllocations) {
  heap->alloc(100, 0);  // 104 bytes from the head
  ASSERT_EQ(heap->mSolidHead - heap->mStart, 104);
  heap->alloc(8, -4);  // given up with the released memory
  const s32 total = heap->adjustSize();
  EXPECT_EQ(total, static_cast<s32>(heap->mStart - reinterpret_cast<u8*>(heap)) + 128);
  EXPECT_EQ(heap->mSize, 128u);
  EXPECT_EQ(heap->mFreeSize, 0u);
  EXPECT_EQ(heap->mSolidTail, heap->mEnd);
  EXPECT_EQ(parent->getSize(heap), total);
  EXPECT_TRUE(heap->check());
}

TEST_F(SolidHeapTest, FreeAllAndDump) {
  int destroyed = 0;
  struct Probe : JKRDisposer {
    explicit Probe(int* c) : count(c) {}
    ~Probe() override { ++*count; }
    int* count;
  };
  new (heap->alloc(sizeof(Probe), 0)) Probe(&destroyed);
  new (heap->alloc(sizeof(Probe), -8)) Probe(&destroyed);
  EXPECT_TRUE(heap->dump());
  EXPECT_TRUE(sink().contains("head "));
  EXPECT_TRUE(sink().contains("bytes ("));
  heap->freeAll();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(heap->mFreeSize, heap->mSize);
  JKRHeap::TState a;
  JKRHeap::TState b;
  heap->state_register(&a, 0);
  heap->alloc(8, 0);
  heap->state_register(&b, 0);
  EXPECT_FALSE(heap->state_compare(a, b));
}

TEST_F(SolidHeapTest, CreateRulesAndDestroy) {
  EXPECT_EQ(JKRSolidHeap::create(271, parent, false), nullptr);
  const s32 before = parent->getTotalFreeSize();
  JKRSolidHeap* all = JKRSolidHeap::create(0xFFFFFFFF, parent, false);
  ASSERT_NE(all, nullptr);
  all->destroy();
  EXPECT_EQ(parent->getTotalFreeSize(), before);
  heap->destroy();
  EXPECT_EQ(parent->getChildList().getNumVorus(), 0u);
}

TEST_F(HeapTest, SolidHeapWithoutParentCannotAdjust) {
  alignas(16) static unsigned char memory[512];
  // A solid heap outside the tree: constructed directly, as the engine never does.
  JKRSolidHeap* loose = new (memory) JKRSolidHeap(memory + 272, 240, nullptr, false);
  EXPECT_EQ(loose->adjustSize(), -1);
  loose->~JKRSolidHeap();
  heap_test::root()->becomeSystemHeap();
  heap_test::root()->becomeCurrentHeap();
}

TEST_F(HeapTest, AssertHeapRefusesEveryAllocation) {
  JKRAssertHeap* assertHeap = keep(JKRAssertHeap::create(nullptr));
  ASSERT_NE(assertHeap, nullptr);
  sink().lines.clear();
  EXPECT_EQ(assertHeap->getHeapType(), JKRHeapTypeCode("ASTH"));
  EXPECT_EQ(assertHeap->alloc(16, 0), nullptr);
  EXPECT_EQ(assertHeap->getFreeSize(), 0);
  EXPECT_TRUE(assertHeap->check());
  EXPECT_TRUE(assertHeap->dump());
  EXPECT_TRUE(sink().lines.empty());
}
