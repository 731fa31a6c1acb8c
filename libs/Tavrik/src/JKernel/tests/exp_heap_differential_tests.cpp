// The expanding heap against the plain search over its free list, kept here as the reference: a long
// random run of allocations (head and tail, mixed sizes and alignments) and frees, where every
// allocation must land on the address the search picks and every free must leave the free list the
// search expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "heap_fixture.hpp"

using heap_test::HeapTest;
using CMemBlock = JKRExpHeap::CMemBlock;

namespace {

uintptr_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uintptr_t rounded_up(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) / alignment * alignment; }
uintptr_t rounded_down(uintptr_t value, uintptr_t alignment) { return value / alignment * alignment; }

struct FreeSpan {
  uintptr_t start;
  u32 size;
  bool operator==(const FreeSpan& other) const { return start == other.start && size == other.size; }
};

std::vector<FreeSpan> free_list(const JKRExpHeap* heap) {
  std::vector<FreeSpan> spans;
  for (CMemBlock* b = heap->getFreeHead(); b != nullptr; b = b->mNext) {
    spans.push_back({address_of(b), b->mBlockSize});
  }
  return spans;
}

// Where the plain search puts a head allocation: the data address, or 0 when nothing fits.
uintptr_t expected_head(const JKRExpHeap* heap, u32 size, u32 alignment) {
  const u64 request = rounded_up(std::max<u32>(size, 4), 4);
  CMemBlock* found = nullptr;
  u64 foundGap = 0;
  for (CMemBlock* block = heap->getFreeHead(); block != nullptr; block = block->mNext) {
    u64 gap = 0;
    if (alignment > 4) {
      const uintptr_t data = address_of(block) + 32;
      gap = rounded_up(data, alignment) - data;
    }
    if (block->mBlockSize < request + gap) {
      continue;
    }
    if (heap->mAllocMode != 0) {
      found = block;
      foundGap = gap;
      break;
    }
    if (found == nullptr || block->mBlockSize < found->mBlockSize) {
      found = block;
      foundGap = gap;
    }
    if (block->mBlockSize == request) {
      break;
    }
  }
  return found != nullptr ? address_of(found) + foundGap + 32 : 0;
}

// Where the plain search from the tail puts a tail allocation.
uintptr_t expected_tail(const JKRExpHeap* heap, u32 size, u32 alignment) {
  size = std::max<u32>(size, 4);
  const u64 request = rounded_up(size, 4);
  CMemBlock* tail = heap->getFreeHead();
  while (tail != nullptr && tail->mNext != nullptr) {
    tail = tail->mNext;
  }
  for (CMemBlock* block = tail; block != nullptr; block = block->mPrev) {
    const uintptr_t end = address_of(block) + 32 + block->mBlockSize;
    if (alignment <= 4) {
      if (block->mBlockSize < request) {
        continue;
      }
      return block->mBlockSize >= request + 32 ? end - request : address_of(block) + 32;
    }
    if (end - address_of(block) < static_cast<u64>(size) + 32) {
      continue;
    }
    const uintptr_t data = rounded_down(end - size, alignment);
    if (block->mBlockSize < end - data) {
      continue;
    }
    return data;
  }
  return 0;
}

// The free list after a block's span goes back: in address order, joined with touching neighbours.
std::vector<FreeSpan> expected_after_free(std::vector<FreeSpan> spans, uintptr_t start, u32 size) {
  auto at = std::lower_bound(spans.begin(), spans.end(), start,
                             [](const FreeSpan& s, uintptr_t where) { return s.start < where; });
  at = spans.insert(at, FreeSpan{start, size});
  const size_t i = static_cast<size_t>(at - spans.begin());
  if (i + 1 < spans.size() && spans[i].start + 32 + spans[i].size == spans[i + 1].start) {
    spans[i].size += spans[i + 1].size + 32;
    spans.erase(spans.begin() + static_cast<long>(i) + 1);
  }
  if (i > 0 && spans[i - 1].start + 32 + spans[i - 1].size == spans[i].start) {
    spans[i - 1].size += spans[i].size + 32;
    spans.erase(spans.begin() + static_cast<long>(i));
  }
  return spans;
}

u32 random_size(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0: return rng() % 8;
    case 1: return 4096 + rng() % 60000;
    case 2: return 32 * (1 + rng() % 8);
    default: return 1 + rng() % 700;
  }
}

int random_alignment(std::mt19937& rng) {
  static const int kAlignments[] = {4, 4, 4, 8, 16, 32, 64, -4, -4, -32, -16, -8};
  return kAlignments[rng() % 12];
}

void run_random_sequence(JKRExpHeap* heap, u32 seed, int steps) {
  std::mt19937 rng(seed);
  std::vector<void*> live;
  for (int step = 0; step < steps; ++step) {
    const bool allocate = live.empty() || rng() % 100 < (live.size() < 400 ? 60u : 45u);
    if (allocate) {
      const u32 size = random_size(rng);
      const int alignment = random_alignment(rng);
      const u32 magnitude = static_cast<u32>(alignment < 0 ? -alignment : alignment);
      const uintptr_t want = alignment >= 0 ? expected_head(heap, size, magnitude) : expected_tail(heap, size, magnitude);
      if (want == 0) {
        continue;  // a failed allocation ends the program; the search says it would fail
      }
      void* got = heap->alloc(size, alignment);
      ASSERT_EQ(address_of(got), want) << "step " << step << " size " << size << " alignment " << alignment;
      live.push_back(got);
    } else {
      const size_t which = rng() % live.size();
      void* victim = live[which];
      live[which] = live.back();
      live.pop_back();
      CMemBlock* block = CMemBlock::getHeapBlock(victim);
      const uintptr_t start = address_of(block) - block->getAlignment();
      const std::vector<FreeSpan> want =
          expected_after_free(free_list(heap), start, block->getAlignment() + block->mBlockSize);
      heap->free(victim);
      ASSERT_EQ(free_list(heap), want) << "step " << step;
    }
    if (step % 500 == 0) {
      ASSERT_TRUE(heap->check()) << "step " << step;
    }
  }
  for (void* p : live) {
    heap->free(p);
  }
  ASSERT_TRUE(heap->check());
  ASSERT_EQ(free_list(heap).size(), 1u);
}

}  // namespace

TEST_F(HeapTest, ExpandingHeapPicksTheBlocksThePlainSearchPicks) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(4 * 1024 * 1024, nullptr, false));
  ASSERT_NE(heap, nullptr);
  run_random_sequence(heap, 1217, 20000);
}

TEST_F(HeapTest, FirstFitHeapPicksTheBlocksThePlainSearchPicks) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(4 * 1024 * 1024, nullptr, false));
  ASSERT_NE(heap, nullptr);
  heap->mAllocMode = 1;
  run_random_sequence(heap, 30, 8000);
}

TEST_F(HeapTest, ResizeGrowsIntoTheFreeBlockBehind) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x10000, nullptr, false));
  void* a = heap->alloc(64, 4);
  void* b = heap->alloc(64, 4);
  void* c = heap->alloc(64, 4);
  heap->free(b);
  EXPECT_EQ(heap->resize(a, 64 + 32 + 64), 64 + 32 + 64);
  EXPECT_EQ(heap->resize(a, 64 + 32 + 68), -1) << "c is in the way";
  EXPECT_EQ(heap->resize(a, 16), 16);
  EXPECT_EQ(address_of(heap->alloc(64, 4)), address_of(a) + 16 + 32) << "the freed rest is found again";
  EXPECT_TRUE(heap->check());
  heap->free(c);
}
