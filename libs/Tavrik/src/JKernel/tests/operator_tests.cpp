#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "heap_fixture.hpp"

using heap_test::HeapTest;
using heap_test::sink;

namespace {

std::vector<int>* gLog = nullptr;

struct Tracked {
  Tracked() : id(sNext++) { gLog->push_back(id); }
  ~Tracked() { gLog->push_back(-id); }
  int id;
  static inline int sNext = 1;
};

struct Plain {
  int a;
  int b;
};

struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Other {
  virtual ~Other() = default;
  int other = 2;
};
struct Derived : Base, Other {
  int derived = 3;
};

}  // namespace

TEST_F(HeapTest, TokenNewUsesTheCurrentHeapWithEightByteAlignment) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  ASSERT_EQ(JKRHeap::getCurrentHeap(), heap);
  void* p = operator new(24, JKR_HEAP_TOKEN);
  EXPECT_EQ(JKRHeap::findFromRoot(p), heap);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  void* released = heap_test::opaque(p);
  operator delete(p, JKR_HEAP_TOKEN);
  EXPECT_EQ(heap->getSize(released), -1);

  void* tail = operator new(24, JKR_HEAP_TOKEN, -32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tail) % 32, 0u);
  EXPECT_TRUE(JKRExpHeap::CMemBlock::getHeapBlock(tail)->isTempMemBlock());
  operator delete(tail, JKR_HEAP_TOKEN);

  JKRExpHeap* other = keep(JKRExpHeap::create(0x1000, nullptr, false));
  void* there = operator new(8, JKR_HEAP_TOKEN, other, 0);
  EXPECT_EQ(JKRHeap::findFromRoot(there), other);
  void* releasedThere = heap_test::opaque(there);
  operator delete[](heap_test::opaque(there), JKR_HEAP_TOKEN);
  EXPECT_EQ(other->getSize(releasedThere), -1);
  operator delete(nullptr, JKR_HEAP_TOKEN);
  EXPECT_TRUE(sink().lines.empty());
}

TEST_F(HeapTest, FullSolidHeapFallsBackToTheRuntimeWithAReport) {
  JKRExpHeap* parent = keep(JKRExpHeap::create(0x4000, nullptr, false));
  JKRSolidHeap* solid = JKRSolidHeap::create(0x200, parent, false);
  solid->setName("solid");
  solid->becomeCurrentHeap();
  void* p = operator new(0x1000, JKR_HEAP_TOKEN);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(JKRHeap::findFromRoot(p), nullptr);
  EXPECT_TRUE(sink().contains("[NEW] JKRHeap (solid) FULL! Fallback to malloc for size 4096"));
  static_cast<char*>(p)[0x0FFF] = 1;  // the whole block is usable
  operator delete(p, JKR_HEAP_TOKEN);  // back to the runtime
  parent->becomeCurrentHeap();
}

TEST_F(HeapTest, AssertHeapTurnsAllocationsIntoReportedFallbacks) {
  JKRAssertHeap* assertHeap = keep(JKRAssertHeap::create(nullptr));
  assertHeap->setName("Assert");
  assertHeap->becomeCurrentHeap();
  void* p = operator new(40, JKR_HEAP_TOKEN, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
  EXPECT_TRUE(sink().contains("[NEW] JKRHeap (Assert) FULL! Fallback to malloc for size 40"));
  operator delete(p, JKR_HEAP_TOKEN);
}

TEST_F(HeapTest, ThreadWithoutCurrentHeapFallsBackSilentlyOnlyInThePlainForm) {
  void* plain = nullptr;
  void* aligned = nullptr;
  std::thread worker([&] {
    plain = operator new(16, JKR_HEAP_TOKEN);
    aligned = operator new(16, JKR_HEAP_TOKEN, 32);
  });
  worker.join();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(JKRHeap::findFromRoot(plain), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
  ASSERT_EQ(sink().lines.size(), 1u);
  EXPECT_NE(sink().lines[0].find("JKRHeap (<null>) FULL!"), std::string::npos);
  operator delete(plain, JKR_HEAP_TOKEN);
  operator delete(aligned, JKR_HEAP_TOKEN);
}

TEST_F(HeapTest, ArraysStoreTheirCountForDestructors) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  std::vector<int> log;
  gLog = &log;
  Tracked::sNext = 1;
  Tracked* three = jkrNewArray<Tracked>(3);
  EXPECT_EQ(*reinterpret_cast<u64*>(reinterpret_cast<u8*>(three) - 8), 3u);
  EXPECT_EQ(heap->getSize(reinterpret_cast<u8*>(three) - 8), static_cast<s32>(8 + 3 * sizeof(Tracked)));
  jkrDeleteArray(three);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, -1, -2, -3}));

  log.clear();
  Tracked* none = jkrNewArray<Tracked>(0);
  u8* block = reinterpret_cast<u8*>(none) - 8;
  EXPECT_EQ(*reinterpret_cast<u64*>(block), 0u);
  EXPECT_EQ(heap->getSize(block), 8);
  u8* releasedBlock = heap_test::opaque(block);
  jkrDeleteArray(none);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(heap->getSize(releasedBlock), -1);

  Plain* plain = jkrNewArray<Plain>(4, heap, -16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(plain) % 16, 0u);
  EXPECT_EQ(heap->getSize(plain), static_cast<s32>(4 * sizeof(Plain)));
  jkrDeleteArray(plain);
  jkrDeleteArray<Plain>(nullptr);
  Plain* aligned = jkrNewArray<Plain>(2, 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
  jkrDeleteArray(aligned);
  gLog = nullptr;
}

TEST_F(HeapTest, DeleteOfASecondaryBaseReleasesTheWholeObject) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  Derived* object = new (JKR_HEAP_TOKEN) Derived;
  Other* asOther = object;
  EXPECT_NE(static_cast<void*>(asOther), static_cast<void*>(object));
  void* releasedObject = heap_test::opaque(static_cast<void*>(object));
  jkrDelete(asOther);
  EXPECT_EQ(heap->getSize(releasedObject), -1);
  jkrDelete<Derived>(nullptr);
}

TEST(HeapDeathTest, ArrayNewWithTheTokenIsForbidden) {
  EXPECT_DEATH((void)operator new[](16, JKR_HEAP_TOKEN), "Allocation should go through JKR_NEW_ARRAY instead");
  EXPECT_DEATH((void)operator new[](16, JKR_HEAP_TOKEN, 32), "JKR_NEW_ARRAY");
  EXPECT_DEATH((void)operator new[](16, JKR_HEAP_TOKEN, nullptr, 32), "JKR_NEW_ARRAY");
}

TEST(HeapDeathTest, DefaultErrorRoutineAborts) {
  EXPECT_DEATH(JKRDefaultMemoryErrorRoutine(nullptr, 16, 4), "JKRHeap:831.*abort");
}
