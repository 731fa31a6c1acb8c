#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "heap_fixture.hpp"
#include "narwick/os_memory.h"

using heap_test::HeapTest;
using heap_test::sink;

namespace {

struct TreeProbe : JKRDisposer {
  TreeProbe(std::vector<int>* log, int id) : mLog(log), mId(id) {}
  ~TreeProbe() override { mLog->push_back(mId); }
  std::vector<int>* mLog;
  int mId;
};

TreeProbe* make_probe(JKRHeap* heap, std::vector<int>* log, int id) {
  return new (heap->alloc(sizeof(TreeProbe), 0)) TreeProbe(log, id);
}

}  // namespace

TEST_F(HeapTest, FirstChildOfRootBecomesSystemAndCurrentHeap) {
  JKRHeap* r = heap_test::root();
  JKRExpHeap* first = keep(JKRExpHeap::create(0x10000, r, false));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(JKRHeap::getSystemHeap(), first);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), first);
  JKRExpHeap* second = keep(JKRExpHeap::create(0x10000, r, false));
  EXPECT_EQ(JKRHeap::getSystemHeap(), first);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), first);
  EXPECT_EQ(second->getParent(), r);
  EXPECT_TRUE(r->isSubHeap(second));
  EXPECT_FALSE(first->isSubHeap(second));
  EXPECT_FALSE(first->isSubHeap(nullptr));
}

TEST_F(HeapTest, DestroyingTheCurrentHeapHandsOverForThisThreadOnly) {
  JKRHeap* r = heap_test::root();
  JKRExpHeap* a = keep(JKRExpHeap::create(0x10000, r, false));
  JKRExpHeap* b = keep(JKRExpHeap::create(0x10000, r, false));
  JKRExpHeap* c = keep(JKRExpHeap::create(0x10000, r, false));
  b->becomeCurrentHeap();
  JKRHeap* otherThreadHeap = nullptr;
  std::thread other([&] {
    EXPECT_EQ(JKRHeap::getCurrentHeap(), nullptr);  // a new thread starts without one
    c->becomeCurrentHeap();
    b->destroy();
    otherThreadHeap = JKRHeap::getCurrentHeap();
  });
  other.join();
  EXPECT_EQ(otherThreadHeap, c);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), b);  // not touched by the other thread's destroy
  a->becomeCurrentHeap();
  a->destroy();
  EXPECT_EQ(JKRHeap::getCurrentHeap(), c);  // the root's first remaining child
  EXPECT_EQ(JKRHeap::getSystemHeap(), c);
  c->destroy();
  EXPECT_EQ(JKRHeap::getCurrentHeap(), r);
  EXPECT_EQ(JKRHeap::getSystemHeap(), r);
}

TEST_F(HeapTest, FindFromRootReturnsTheDeepestHeap) {
  JKRHeap* r = heap_test::root();
  JKRExpHeap* child = keep(JKRExpHeap::create(0x40000, r, false));
  JKRExpHeap* grandchild = keep(JKRExpHeap::create(0x10000, child, false));
  void* inGrandchild = grandchild->alloc(16, 0);
  void* inChild = child->alloc(16, 0);
  EXPECT_EQ(JKRHeap::findFromRoot(inGrandchild), grandchild);
  EXPECT_EQ(JKRHeap::findFromRoot(inChild), child);
  int onStack = 0;
  EXPECT_EQ(JKRHeap::findFromRoot(&onStack), nullptr);
  EXPECT_EQ(r->find(&onStack), nullptr);
  EXPECT_EQ(JKRHeap::getSize(inChild, nullptr), 16);
  EXPECT_EQ(JKRHeap::getSize(&onStack, nullptr), -1);
  EXPECT_EQ(JKRHeap::resize(&onStack, 8, nullptr), -1);
  JKRHeap::free(&onStack, nullptr);  // in no heap: nothing happens
  void* released = heap_test::opaque(inGrandchild);
  JKRHeap::free(inGrandchild, nullptr);
  EXPECT_EQ(grandchild->getSize(released), -1);
}

TEST_F(HeapTest, FindAllHeapFindsAChildPlacedOutsideItsParent) {
  JKRHeap* r = heap_test::root();
  JKRExpHeap* left = keep(JKRExpHeap::create(0x10000, r, false));
  JKRExpHeap* right = keep(JKRExpHeap::create(0x10000, r, false));
  void* memory = right->alloc(0x1000, 16);
  // Placed in the right heap's memory, but hung under the left heap.
  JKRExpHeap* placed = keep(JKRExpHeap::create(memory, 0x1000, left, false));
  ASSERT_NE(placed, nullptr);
  void* inside = placed->alloc(8, 0);
  EXPECT_EQ(left->findAllHeap(inside), placed);
  EXPECT_EQ(left->find(inside), nullptr);
  placed->destroy();
}

TEST_F(HeapTest, NamesAreCutTo31Characters) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x1000, nullptr, false));
  EXPECT_STREQ(heap->getName(), "");
  heap->setName("0123456789012345678901234567890123456789");
  EXPECT_STREQ(heap->getName(), "0123456789012345678901234567890");
  heap->setNamef("heap %d of %s and more text here!", 7, "many");
  EXPECT_EQ(std::strlen(heap->getName()), 31u);
  EXPECT_EQ(std::strncmp(heap->getName(), "heap 7 of many", 14), 0);
}

TEST_F(HeapTest, DisposeRangeDestroysExactlyTheObjectsInside) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  std::vector<int> log;
  TreeProbe* p1 = make_probe(heap, &log, 1);
  TreeProbe* p2 = make_probe(heap, &log, 2);
  TreeProbe* p3 = make_probe(heap, &log, 3);
  EXPECT_EQ(p1->mHeap, heap);
  EXPECT_EQ(heap->getDisposerList().getNumVorus(), 3u);
  u8* begin = reinterpret_cast<u8*>(p2 < p3 ? p2 : p3);
  u8* end = reinterpret_cast<u8*>(p2 < p3 ? p3 : p2) + sizeof(TreeProbe);
  heap->dispose(begin, end);
  EXPECT_EQ(log, (std::vector<int>{2, 3}));
  EXPECT_EQ(heap->getDisposerList().getNumVorus(), 1u);
  EXPECT_FALSE(heap->dispose(p1, sizeof(TreeProbe)));
  EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));

  TreeProbe onStack(&log, 9);
  EXPECT_EQ(onStack.mHeap, nullptr);
}

TEST_F(HeapTest, FreeAllDestroysDisposersAndChildHeapsInOrder) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x20000, nullptr, false));
  std::vector<int> log;
  make_probe(heap, &log, 1);
  JKRExpHeap* child = JKRExpHeap::create(0x1000, heap, false);
  make_probe(child, &log, 3);
  make_probe(heap, &log, 2);
  const s32 freshFree = static_cast<s32>(heap->mSize - 32);
  heap->freeAll();
  EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(heap->getChildList().getNumVorus(), 0u);
  EXPECT_EQ(heap->getFreeSize(), freshFree);
  EXPECT_TRUE(heap->isEmpty());
}

TEST_F(HeapTest, MaxAllocatableSizeCountsTheAlignmentPadding) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  const u32 block = static_cast<u32>(reinterpret_cast<uintptr_t>(heap->getMaxFreeBlock()));
  const u32 freeSize = static_cast<u32>(heap->getFreeSize());
  const u32 expected = (freeSize - ((64 - (block & 31)) & 63)) & ~63u;
  EXPECT_EQ(heap->getMaxAllocatableSize(64), expected);
  void* all = heap->alloc(heap->getMaxAllocatableSize(16), 16);
  EXPECT_NE(all, nullptr);
}

TEST_F(HeapTest, InitArenaReportsAndRefusesAnEmptyArena) {
  void* lo = OSGetArenaLo();
  void* hi = OSGetArenaHi();
  alignas(32) static unsigned char area[1000];
  OSSetArenaLo(area + 3);
  OSSetArenaHi(area + 3);
  char* start = nullptr;
  u32 size = 0;
  EXPECT_FALSE(JKRHeap::initArena(&start, &size, 1));
  EXPECT_EQ(start, nullptr);
  EXPECT_TRUE(sink().contains("[JKRHeap] initArena: Lo="));
  OSSetArenaHi(area + 999);
  EXPECT_TRUE(JKRHeap::initArena(&start, &size, 1));
  EXPECT_EQ(start, reinterpret_cast<char*>(area + 32));
  EXPECT_EQ(size, 992u - 32u);
  OSSetArenaLo(lo);
  OSSetArenaHi(hi);
}

TEST_F(HeapTest, CopyMemoryStopsAtSize) {
  // Exact-size buffers: a copy past the end would show here and under AddressSanitizer.
  std::vector<u8> src = {1, 2, 3, 4, 5};
  auto dst = std::make_unique<u8[]>(5);
  std::memset(dst.get(), 0, 5);
  u8 guard[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  JKRHeap::copyMemory(dst.get(), src.data(), 5);
  EXPECT_EQ(std::memcmp(dst.get(), src.data(), 5), 0);
  JKRHeap::copyMemory(guard, src.data(), 3);
  EXPECT_EQ(guard[3], 0xAA);
  EXPECT_EQ(guard[2], 3);
}

TEST_F(HeapTest, FillAndCheckMemory) {
  u8 buffer[40];
  JKRHeap::fillMemory(buffer + 1, 37, 0x5A);
  EXPECT_TRUE(JKRHeap::checkMemoryFilled(buffer + 1, 37, 0x5A));
  EXPECT_TRUE(JKRHeap::checkMemoryFilled(buffer, 0, 0x11));
  const s32 before = fillcheck_dispcount;
  buffer[5] = 0;
  EXPECT_FALSE(JKRHeap::checkMemoryFilled(buffer + 1, 37, 0x5A));
  EXPECT_EQ(fillcheck_dispcount, before > 0 ? before - 1 : 0);
  EXPECT_EQ(JKRHeap::getAltAramStartAdr(), 0x90000000u);
}
