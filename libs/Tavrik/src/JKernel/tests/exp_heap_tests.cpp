#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "heap_fixture.hpp"

using heap_test::HeapTest;
using heap_test::sink;
using CMemBlock = JKRExpHeap::CMemBlock;

namespace {

std::vector<u32> free_sizes(const JKRExpHeap* heap) {
  std::vector<u32> sizes;
  for (CMemBlock* b = heap->getFreeHead(); b != nullptr; b = b->mNext) {
    sizes.push_back(b->mBlockSize);
  }
  return sizes;
}

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct Probe : JKRDisposer {
  explicit Probe(int* count) : mCount(count) {}
  ~Probe() override { ++*mCount; }
  int* mCount;
};

class ExpHeapTest : public HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    heap = keep(JKRExpHeap::create(0x8000, nullptr, false));
    ASSERT_NE(heap, nullptr);
    heap->setName("test");
    M = heap->mSize;
  }
  JKRExpHeap* heap = nullptr;
  u32 M = 0;
};

}  // namespace

TEST_F(ExpHeapTest, FreshHeapHasOneFreeBlock) {
  EXPECT_EQ(heap->getHeapType(), JKRHeapTypeCode("EXPH"));
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32}));
  EXPECT_EQ(heap->getTotalFreeSize(), static_cast<s32>(M - 32));
  EXPECT_EQ(heap->getMaxFreeBlock(), heap->mStart);
  EXPECT_TRUE(heap->isEmpty());
  void* p = heap->alloc(1, 0);
  EXPECT_EQ(heap->getSize(p), 4);
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32 - 36}));
  EXPECT_EQ(heap->getTotalUsedSize(), 36);
  EXPECT_FALSE(heap->isEmpty());
  sink().lines.clear();
  EXPECT_TRUE(heap->check());
  EXPECT_TRUE(sink().lines.empty());
}

TEST_F(ExpHeapTest, BlockExactly32LargerIsTakenWholeFromHeadButSplitFromTail) {
  const u32 request = M - 32 - 32;
  void* head = heap->alloc(request, 0);
  EXPECT_EQ(heap->getSize(head), static_cast<s32>(M - 32));
  EXPECT_TRUE(free_sizes(heap).empty());
  heap->free(head);
  void* tail = heap->alloc(request, -4);
  EXPECT_EQ(heap->getSize(tail), static_cast<s32>(request));
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{0}));
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, BestFitAndFirstFit) {
  void* big = heap->alloc(128, 0);
  heap->alloc(16, 0);
  void* small = heap->alloc(64, 0);
  heap->alloc(16, 0);
  heap->free(big);
  heap->free(small);
  ASSERT_EQ(free_sizes(heap).size(), 3u);
  EXPECT_EQ(heap->alloc(40, 0), small);  // best fit: the smallest block that fits
  heap->free(small);
  heap->mAllocMode = 1;
  EXPECT_EQ(heap->alloc(40, 0), big);  // first fit: the lowest block that fits
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, BestFitTiesGoToTheLowerBlock) {
  void* first = heap->alloc(64, 0);
  heap->alloc(16, 0);
  void* second = heap->alloc(64, 0);
  heap->alloc(16, 0);
  heap->free(second);
  heap->free(first);
  EXPECT_EQ(heap->alloc(60, 0), first);
  EXPECT_EQ(heap->alloc(64, 0), second);  // an exact fit
}

TEST_F(ExpHeapTest, AlignedHeadAllocationWithAFreeGap) {
  // Shift the free block so that its data address is 16 past a multiple of 64.
  u32 pad = static_cast<u32>((16 - static_cast<s64>(addr(heap->mStart) + 64)) & 63);
  if (pad == 0) {
    pad = 64;
  }
  heap->alloc(pad, 0);
  ASSERT_EQ((addr(heap->getFreeHead()) + 32) % 64, 16u);
  void* p = heap->alloc(8, 64);
  EXPECT_EQ(addr(p) % 64, 0u);
  ASSERT_GE(free_sizes(heap).size(), 1u);
  EXPECT_EQ(free_sizes(heap)[0], 16u);  // the 48-byte gap less a header
  EXPECT_EQ(CMemBlock::getHeapBlock(p)->getAlignment(), 0);
  EXPECT_TRUE(heap->check());
  heap->free(p);
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, AlignedHeadAllocationWithASmallGapKeepsItInTheBlock) {
  // Data address 48 past a multiple of 64: a gap of 16 bytes that belongs to the used block.
  u32 pad = static_cast<u32>((48 - static_cast<s64>(addr(heap->mStart) + 64)) & 63);
  if (pad == 0) {
    pad = 64;
  }
  void* padBlock = heap->alloc(pad, 0);
  ASSERT_EQ((addr(heap->getFreeHead()) + 32) % 64, 48u);
  void* p = heap->alloc(8, 64);
  EXPECT_EQ(addr(p) % 64, 0u);
  EXPECT_EQ(CMemBlock::getHeapBlock(p)->getAlignment(), 16);
  EXPECT_TRUE(heap->check());
  heap->free(p);
  heap->free(padBlock);
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32}));
}

TEST_F(ExpHeapTest, AlignedTailAllocationEndsAtTheFreeBlocksEnd) {
  void* p = heap->alloc(10, -64);
  EXPECT_EQ(addr(p) % 64, 0u);
  CMemBlock* block = CMemBlock::getHeapBlock(p);
  EXPECT_TRUE(block->isTempMemBlock());
  EXPECT_EQ(block->getEnd(), heap->mEnd);
  EXPECT_TRUE(heap->check());
  void* plain = heap->alloc(10, -4);
  EXPECT_EQ(static_cast<u8*>(plain) + 12, reinterpret_cast<u8*>(block));
  heap->free(p);
  heap->free(plain);
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32}));
}

TEST_F(ExpHeapTest, AlignedTailAllocationTakesASmallBlockWhole) {
  // Leave one free block of 112 bytes at the end.
  void* a = heap->alloc(M - 32 - 32 - 112, 0);
  ASSERT_EQ(free_sizes(heap), (std::vector<u32>{112u}));
  const uintptr_t end = addr(heap->mEnd);
  void* p = heap->alloc(100, -16);  // needs all 112 bytes: no gap
  EXPECT_EQ(addr(p), end - 112);
  EXPECT_EQ(CMemBlock::getHeapBlock(p)->mFlags, 0x80);
  EXPECT_TRUE(free_sizes(heap).empty());
  EXPECT_TRUE(heap->check());
  heap->free(p);
  void* q = heap->alloc(100, -8);  // needs 104: the 8 bytes left over become the block's gap
  EXPECT_EQ(addr(q), end - 104);
  EXPECT_EQ(CMemBlock::getHeapBlock(q)->mFlags, 0x88);
  EXPECT_EQ(heap->getSize(q), 104);
  EXPECT_TRUE(free_sizes(heap).empty());
  EXPECT_TRUE(heap->check());
  heap->free(q);
  heap->free(a);
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32}));
}

TEST_F(ExpHeapTest, FreeingMergesNeighbours) {
  void* a = heap->alloc(100, 0);
  void* b = heap->alloc(100, 0);
  void* c = heap->alloc(100, 0);
  heap->free(b);
  heap->free(a);
  heap->free(c);
  EXPECT_EQ(free_sizes(heap), (std::vector<u32>{M - 32}));
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, DoubleAndForeignFreesChangeNothing) {
  void* a = heap->alloc(100, 0);
  heap->alloc(100, 0);
  heap->free(a);
  const std::vector<u32> before = free_sizes(heap);
  heap->free(a);
  EXPECT_EQ(free_sizes(heap), before);
  int outside = 0;
  heap->free(&outside);
  heap->free(heap->mStart);
  EXPECT_EQ(free_sizes(heap), before);
  EXPECT_EQ(heap->getSize(&outside), -1);
  EXPECT_EQ(heap->resize(&outside, 8), -1);
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, ResizeGrowsOnlyIntoAFollowingFreeBlock) {
  void* a = heap->alloc(100, 0);
  void* b = heap->alloc(100, 0);
  heap->alloc(16, 0);
  EXPECT_EQ(heap->resize(a, 200), -1);  // b is in the way
  heap->free(b);
  EXPECT_EQ(heap->resize(a, 200), 232);  // takes b whole: a rest of 32 bytes cannot hold a block
  EXPECT_EQ(heap->resize(a, 220), 232);  // shrinking by 32 or less leaves the block
  EXPECT_EQ(heap->resize(a, 100), 100);
  EXPECT_EQ(free_sizes(heap)[0], 100u);
  EXPECT_TRUE(heap->check());
  EXPECT_EQ(heap->resize(a, 236), -1);  // 4 more than a and the free block together
}

TEST_F(ExpHeapTest, FreeTailReleasesTailBlocksAndTheirObjects) {
  void* head = heap->alloc(64, 0);
  int destroyed = 0;
  void* tail1 = heap->alloc(sizeof(Probe), -4);
  new (tail1) Probe(&destroyed);
  heap->alloc(32, -16);
  heap->freeTail();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(heap->getSize(head), 64);
  EXPECT_EQ(heap->getSize(tail1), -1);
  EXPECT_EQ(heap->getTotalUsedSize(), 96);
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, GroupIdsAndUsedSizes) {
  EXPECT_EQ(heap->getCurrentGroupId(), 255);
  heap->alloc(16, 0);
  EXPECT_EQ(heap->changeGroupID(7), 255);
  heap->alloc(32, 0);
  heap->alloc(32, -4);
  EXPECT_EQ(heap->getUsedSize(7), 128);
  EXPECT_EQ(heap->getUsedSize(255), 48);
  JKRHeap::TState a;
  JKRHeap::TState b;
  heap->state_register(&a, 7);
  heap->state_register(&b, 7);
  EXPECT_EQ(a.mUsedSize, 128u);
  EXPECT_TRUE(heap->state_compare(a, b));
  heap->alloc(8, 0);
  heap->state_register(&b, 7);
  EXPECT_FALSE(heap->state_compare(a, b));
  heap->state_register(&a, 256);
  EXPECT_EQ(a.mUsedSize, M - static_cast<u32>(heap->getTotalFreeSize()));
}

TEST_F(ExpHeapTest, CheckReportsACorruptHeap) {
  void* a = heap->alloc(16, 0);
  heap->alloc(16, 0);
  CMemBlock* block = CMemBlock::getHeapBlock(a);
  block->mSignature = 0x4142;
  EXPECT_FALSE(heap->check());
  EXPECT_TRUE(sink().contains("bad heap signature. (AB)"));
  EXPECT_TRUE(sink().contains(":::there is some error in this heap!"));
  block->mSignature = CMemBlock::kSignature;
  sink().lines.clear();
  heap->getFreeHead()->mBlockSize += 4;
  EXPECT_FALSE(heap->check());
  EXPECT_TRUE(sink().contains(":::bad total memory block size"));
  heap->getFreeHead()->mBlockSize -= 4;
  EXPECT_TRUE(heap->check());
}

TEST_F(ExpHeapTest, DumpListsBlocksWithHostPointers) {
  void* a = heap->alloc(16, 0);
  heap->alloc(16, -4);
  EXPECT_TRUE(heap->dump());
  char address[32];
  std::snprintf(address, sizeof(address), "%p", a);
  EXPECT_TRUE(sink().contains(std::string("alloc ") + address));
  EXPECT_TRUE(sink().contains(" temp "));
  EXPECT_TRUE(sink().contains("(Free Blocks)"));
  EXPECT_TRUE(sink().contains("(U:2 F:1)"));
  sink().lines.clear();
  EXPECT_TRUE(heap->dump_sort());
  EXPECT_TRUE(sink().contains("(U:2 F:1)"));
}

TEST_F(ExpHeapTest, CreateRefusesTooSmallHeaps) {
  EXPECT_EQ(JKRExpHeap::create(335, nullptr, false), nullptr);
  JKRExpHeap* smallest = JKRExpHeap::create(336, heap, false);
  ASSERT_NE(smallest, nullptr);
  EXPECT_EQ(smallest->getTotalFreeSize(), static_cast<s32>(smallest->mSize - 32));
  smallest->destroy();
  alignas(16) static unsigned char outside[512];
  EXPECT_EQ(JKRExpHeap::create(outside, 512, nullptr, false), nullptr);  // no heap holds it
  void* memory = heap->alloc(400, 16);
  EXPECT_EQ(JKRExpHeap::create(memory, 303, heap, false), nullptr);
  JKRExpHeap* placed = JKRExpHeap::create(memory, 400, nullptr, false);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getParent(), heap);
  EXPECT_TRUE(placed->mInPlace);
  EXPECT_EQ(placed->mPlacedSize, 400u);
  EXPECT_EQ(placed->mSize % 16, 0u);
  placed->destroy();
  EXPECT_EQ(heap->getSize(memory), 400);  // an in-place heap leaves its memory to its owner
  EXPECT_EQ(heap->getChildList().getNumVorus(), 0u);
}

TEST_F(ExpHeapTest, DestroyReturnsTheBlockToTheParent) {
  const s32 before = heap->getTotalFreeSize();
  JKRExpHeap* child = JKRExpHeap::create(0x1000, heap, false);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->mInPlace);
  child->destroy();
  EXPECT_EQ(heap->getTotalFreeSize(), before);
}

TEST(ExpHeapDeathTest, AllocationFailureEndsTheProgramNamingTheHeap) {
  EXPECT_DEATH(
      {
        heap_test::root();
        JKRExpHeap* heap = JKRExpHeap::create(0x1000, nullptr, false);
        heap->setName("tiny");
        heap->alloc(0x2000, 0);
      },
      "JKRExpHeap:253.*Allocation failure in heap 'tiny' \\(req 0x2000, size 0x");
  EXPECT_DEATH(
      {
        heap_test::root();
        JKRExpHeap::create(0x1000, nullptr, false)->alloc(0x2000, -32);
      },
      "Allocation failure in heap 'unnamed'");
}

TEST(ExpHeapDeathTest, CorruptFreeListEndsTheProgramWithBadBlock) {
  EXPECT_DEATH(
      {
        heap_test::root();
        JKRExpHeap* heap = JKRExpHeap::create(0x1000, nullptr, false);
        void* a = heap->alloc(64, 0);
        void* b = heap->alloc(64, 0);
        heap->alloc(64, 0);
        heap->free(a);
        heap->getFreeHead()->mBlockSize += 8;  // now reaches into b
        heap->free(b);
      },
      "Bad Block");
}
