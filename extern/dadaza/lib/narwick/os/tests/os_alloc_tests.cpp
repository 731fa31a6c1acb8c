#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dadaza/config.h"
#include "narwick/os_alloc.h"

namespace {

constexpr size_t kArenaBytes = 64 * 1024;

class OSHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    arena.assign(kArenaBytes + 64, 0);
    // Start 24 bytes past a 32-byte boundary so the table and the rounding are exercised.
    start = align32(arena.data()) + 8;
    end = start + kArenaBytes;
    heapStart = static_cast<u8*>(OSInitAlloc(start, end, 4));
    ASSERT_NE(heapStart, nullptr);
  }

  static u8* align32(u8* p) {
    return reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t{31});
  }

  std::vector<u8> arena;
  u8* start = nullptr;
  u8* end = nullptr;
  u8* heapStart = nullptr;
};

std::vector<std::string> g_alloc_lines;
void alloc_capture(DadazaLogLevel, const char*, const char* message, uint32_t length) {
  g_alloc_lines.emplace_back(message, length);
}

std::vector<std::pair<void*, u32>> g_visited;
void visit(void* ptr, u32 size) { g_visited.emplace_back(ptr, size); }

}  // namespace

TEST(OSInitAlloc, RefusesRangesTooSmallForTheTableAndOneBlock) {
  alignas(32) static u8 bytes[4096];
  EXPECT_EQ(OSInitAlloc(bytes, bytes + 2 * 24 + 63, 2), nullptr);
  EXPECT_EQ(OSInitAlloc(bytes, bytes + 4096, 0), nullptr);
  EXPECT_EQ(OSInitAlloc(nullptr, bytes + 4096, 1), nullptr);
  EXPECT_EQ(OSInitAlloc(bytes + 100, bytes, 1), nullptr);
  // Room for table and 64 bytes, but the alignment of both ends leaves less than 64.
  EXPECT_EQ(OSInitAlloc(bytes + 16, bytes + 16 + 24 + 64, 1), nullptr);
  EXPECT_EQ(OSCreateHeap(bytes + 512, bytes + 1024), -1);
  EXPECT_EQ(OSInitAlloc(bytes, bytes + 24 + 64 + 32, 1), bytes + 32);
}

TEST_F(OSHeap, TheArenaStartsAfterTheTableOn32Bytes) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(heapStart) % 32, 0u);
  EXPECT_GE(heapStart, start + 4 * 24);
  EXPECT_LT(heapStart, start + 4 * 24 + 32);
}

TEST_F(OSHeap, SmallestRequestsTakeA64ByteBlock) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 96);
  ASSERT_EQ(h, 0);
  void* p = OSAllocFromHeap(h, 1);
  ASSERT_NE(p, nullptr);
  // The remainder of 32 bytes is too small to split off, so the whole block is taken.
  EXPECT_EQ(OSReferentSize(p), 64);
  EXPECT_EQ(OSCheckHeap(h), 0);

  OSHeapHandle h2 = OSCreateHeap(heapStart + 1024, heapStart + 2048);
  void* q = OSAllocFromHeap(h2, 1);
  EXPECT_EQ(OSReferentSize(q), 32);
  EXPECT_EQ(OSCheckHeap(h2), 1024 - 64 - 32);
}

TEST_F(OSHeap, FirstFitTakesTheLowestBlockThatFits) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 4096);
  void* a = OSAllocFromHeap(h, 100);
  void* b = OSAllocFromHeap(h, 300);
  void* c = OSAllocFromHeap(h, 100);
  ASSERT_TRUE(a && b && c);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  OSFreeToHeap(h, b);
  // Too big for the hole left by b: taken from the end.
  void* d = OSAllocFromHeap(h, 400);
  EXPECT_GT(d, c);
  // Fits the hole: taken there.
  void* e = OSAllocFromHeap(h, 200);
  EXPECT_EQ(e, b);
  EXPECT_GE(OSCheckHeap(h), 0);
}

TEST_F(OSHeap, FreeingNeighboursInEitherOrderCoalesces) {
  for (bool forward : {true, false}) {
    OSInitAlloc(start, end, 4);
    OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 1024);
    void* a = OSAllocFromHeap(h, 96);
    void* b = OSAllocFromHeap(h, 96);
    s32 whole = OSCheckHeap(h);
    OSFreeToHeap(h, forward ? a : b);
    OSFreeToHeap(h, forward ? b : a);
    // One free block again: all payload but one header.
    EXPECT_EQ(OSCheckHeap(h), 1024 - 32) << forward;
    EXPECT_LT(whole, 1024 - 32);
    void* big = OSAllocFromHeap(h, 1024 - 32);
    EXPECT_EQ(big, a) << forward;
  }
}

TEST_F(OSHeap, BadFreesChangeNothing) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 2048);
  OSHeapHandle other = OSCreateHeap(heapStart + 4096, heapStart + 8192);
  void* p = OSAllocFromHeap(h, 64);
  void* q = OSAllocFromHeap(other, 64);
  s32 before = OSCheckHeap(h);
  OSFreeToHeap(h, static_cast<u8*>(p) + 32);  // interior pointer
  OSFreeToHeap(h, q);                         // another heap's block
  OSFreeToHeap(h, static_cast<u8*>(p) + 1);   // unaligned
  OSFreeToHeap(h, nullptr);
  OSFreeToHeap(7, p);
  OSFreeToHeap(h, start - 64);  // outside the arena
  EXPECT_EQ(OSCheckHeap(h), before);
  OSFreeToHeap(h, p);
  s32 after = OSCheckHeap(h);
  EXPECT_GT(after, before);
  OSFreeToHeap(h, p);  // twice
  EXPECT_EQ(OSCheckHeap(h), after);
  EXPECT_EQ(OSReferentSize(p), 0);
  EXPECT_EQ(OSReferentSize(q), 64);
}

TEST_F(OSHeap, RequestsBeyondTheLargestBlockSizeAreRefused) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 4096);
  s32 before = OSCheckHeap(h);
  for (u32 size : {0u, 0x7FFFFFFFu - 62, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFC0u, 4096u}) {
    EXPECT_EQ(OSAllocFromHeap(h, size), nullptr) << size;
  }
  EXPECT_EQ(OSCheckHeap(h), before);
  EXPECT_EQ(OSAllocFromHeap(-1, 8), nullptr);
}

TEST_F(OSHeap, FixedAllocationCarvesARangeOutOfEveryHeap) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 4096);
  void* fixed = OSAllocFixed(heapStart + 1000, heapStart + 2000);
  EXPECT_EQ(fixed, heapStart + 992);
  // Two pieces are left: [0, 992) and [2016, 4096).
  EXPECT_EQ(OSCheckHeap(h), (992 - 32) + (4096 - 2016 - 32));
  void* low = OSAllocFromHeap(h, 900);
  EXPECT_EQ(low, heapStart + 32);
  void* high = OSAllocFromHeap(h, 900);
  EXPECT_EQ(high, heapStart + 2016 + 32);
  EXPECT_EQ(OSAllocFixed(heapStart + 3000, heapStart + 3100), nullptr);
}

TEST_F(OSHeap, FixedAllocationDropsPiecesTooSmallToBeBlocks) {
  struct Case {
    uintptr_t from;
    uintptr_t to;
    s32 freePayload;
  } cases[] = {
      {32, 1024, 0},                   // head of 32 bytes dropped, block ends inside: nothing left
      {0, 1000, 0},                    // block wholly inside the range (1000 rounds up to 1024)
      {500, 2000, 480 - 32},           // range covers the block's end
      {0, 928, 96 - 32},               // range covers the block's start, tail of 96 kept
  };
  for (const auto& c : cases) {
    OSInitAlloc(start, end, 4);
    OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 1024);
    ASSERT_NE(OSAllocFixed(heapStart + c.from, heapStart + c.to), nullptr);
    EXPECT_EQ(OSCheckHeap(h), c.freePayload) << c.from << "-" << c.to;
  }
  OSInitAlloc(start, end, 4);
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 1024);
  OSAllocFromHeap(h, 8);
  EXPECT_EQ(OSAllocFixed(heapStart + 512, heapStart + 600), nullptr);
  EXPECT_EQ(OSAllocFixed(nullptr, heapStart), nullptr);
  EXPECT_EQ(OSAllocFixed(start - 1024, start - 512), nullptr);
}

TEST_F(OSHeap, HandlesAreDescriptorsAndCanBeReused) {
  EXPECT_EQ(OSCreateHeap(heapStart, heapStart + 1024), 0);
  EXPECT_EQ(OSCreateHeap(heapStart + 1024, heapStart + 2048), 1);
  EXPECT_EQ(OSCreateHeap(heapStart + 2048, heapStart + 3072), 2);
  EXPECT_EQ(OSCreateHeap(heapStart + 3072, heapStart + 4096), 3);
  EXPECT_EQ(OSCreateHeap(heapStart + 4096, heapStart + 5120), -1);
  EXPECT_EQ(OSCreateHeap(heapStart + 4096, heapStart + 4096 + 32), -1);
  EXPECT_EQ(OSCreateHeap(start - 512, start), -1);

  EXPECT_EQ(OSSetCurrentHeap(2), -1);
  EXPECT_EQ(OSSetCurrentHeap(5), 2);
  EXPECT_EQ(OSSetCurrentHeap(3), 2);
  void* p = OSAlloc(16);
  EXPECT_NE(p, nullptr);
  OSFree(p);
  OSDestroyHeap(3);
  EXPECT_EQ(__OSCurrHeap, -1);
  EXPECT_EQ(OSCheckHeap(3), -1);
  EXPECT_EQ(OSAllocFromHeap(3, 8), nullptr);
  EXPECT_EQ(OSCreateHeap(heapStart + 4096, heapStart + 5120), 3);
}

TEST_F(OSHeap, AddedRangesJoinTheFreeList) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 1024);
  OSAddToHeap(h, heapStart + 1024, heapStart + 2048);
  EXPECT_EQ(OSCheckHeap(h), 2048 - 32);
  OSAddToHeap(h, heapStart + 4096, heapStart + 4096 + 32);  // too small
  OSAddToHeap(9, heapStart + 8192, heapStart + 9216);
  EXPECT_EQ(OSCheckHeap(h), 2048 - 32);
}

TEST_F(OSHeap, CheckFindsBrokenHeaps) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 2048);
  void* p = OSAllocFromHeap(h, 64);
  ASSERT_GE(OSCheckHeap(h), 0);
  auto* header = reinterpret_cast<s32*>(static_cast<u8*>(p) - 32 + 16);
  s32 saved = *header;
  *header = 40;  // a block size that is not a multiple of 32
  EXPECT_EQ(OSCheckHeap(h), -1);
  *header = saved + 32;  // sizes no longer add up
  EXPECT_EQ(OSCheckHeap(h), -1);
  *header = saved;
  EXPECT_GE(OSCheckHeap(h), 0);
  EXPECT_EQ(OSCheckHeap(-1), -1);
}

TEST_F(OSHeap, VisitAndDumpListEveryBlock) {
  OSHeapHandle h = OSCreateHeap(heapStart, heapStart + 2048);
  void* a = OSAllocFromHeap(h, 10);
  void* b = OSAllocFromHeap(h, 100);
  g_visited.clear();
  OSVisitAllocated(visit);
  OSVisitAllocated(nullptr);
  ASSERT_EQ(g_visited.size(), 2u);
  EXPECT_EQ(g_visited[0], std::make_pair(b, u32{128 - 32 + 32}));
  EXPECT_EQ(g_visited[1], std::make_pair(a, u32{32}));

  g_alloc_lines.clear();
  dadaza::g_config.logSink = alloc_capture;
  OSDumpHeap(h);
  OSDumpHeap(3);
  dadaza::g_config.logSink = nullptr;
  ASSERT_EQ(g_alloc_lines.size(), 9u);
  EXPECT_EQ(g_alloc_lines[0], "OSDumpHeap(0)");
  EXPECT_EQ(g_alloc_lines[1], "addr\tsize\t\tend\t\tprev\t\tnext");
  EXPECT_EQ(g_alloc_lines[2], "--------Allocated");
  EXPECT_EQ(g_alloc_lines[5], "--------Free");
  EXPECT_EQ(g_alloc_lines[7], "OSDumpHeap(3)");
  EXPECT_EQ(g_alloc_lines[8], "--------Invalid");
}
