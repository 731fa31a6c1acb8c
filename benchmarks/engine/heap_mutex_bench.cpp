// Expanding-heap churn against malloc and free, and the console mutex against std::recursive_mutex.
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "bench_heaps.hpp"
#include "bench_table.hpp"
#include "narwick/os.h"
#include "narwick/os_memory.h"

JKRExpHeap* engine_root_heap() {
  static JKRExpHeap* root = [] {
    const size_t arenaSize = 192u * 1024 * 1024;
    auto* arena = static_cast<unsigned char*>(std::aligned_alloc(64, arenaSize));
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + arenaSize);
    return JKRExpHeap::createRoot(1, false);
  }();
  return root;
}

namespace {

constexpr size_t kLiveBlocks = 4096;

// The sizes and the victims of the churn, the same for the heap and for malloc.
struct Churn {
  std::vector<u32> sizes;
  std::vector<u32> victims;
};

const Churn& churn() {
  static const Churn plan = [] {
    Churn c;
    std::mt19937 rng(4096);
    for (int i = 0; i < (1 << 16); ++i) {
      const u32 roll = rng() % 16;
      c.sizes.push_back(roll < 10 ? 16 + rng() % 240 : roll < 15 ? 256 + rng() % 1792 : 2048 + rng() % 14336);
      c.victims.push_back(static_cast<u32>(rng() % kLiveBlocks));
    }
    return c;
  }();
  return plan;
}

JKRExpHeap* churn_heap() {
  static JKRExpHeap* heap = JKRExpHeap::create(96u * 1024 * 1024, engine_root_heap(), false);
  return heap;
}

void heap_churn(benchmark::State& state) {
  const Churn& c = churn();
  JKRExpHeap* heap = churn_heap();
  std::vector<void*> live(kLiveBlocks);
  size_t next = 0;
  for (void*& block : live) {
    block = heap->alloc(c.sizes[next++ % c.sizes.size()], 4);
  }
  for (auto _ : state) {
    const size_t k = next++ % c.sizes.size();
    void*& block = live[c.victims[k]];
    heap->free(block);
    block = heap->alloc(c.sizes[k], 4);
  }
  for (void* block : live) {
    heap->free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

void malloc_churn(benchmark::State& state) {
  const Churn& c = churn();
  std::vector<void*> live(kLiveBlocks);
  size_t next = 0;
  for (void*& block : live) {
    block = std::malloc(c.sizes[next++ % c.sizes.size()]);
  }
  for (auto _ : state) {
    const size_t k = next++ % c.sizes.size();
    void*& block = live[c.victims[k]];
    std::free(block);
    block = std::malloc(c.sizes[k]);
    benchmark::DoNotOptimize(block);
  }
  for (void* block : live) {
    std::free(block);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("glibc malloc/free");
}

void console_mutex(benchmark::State& state) {
  static OSMutex mutex;
  OSInitMutex(&mutex);
  for (auto _ : state) {
    OSLockMutex(&mutex);
    OSUnlockMutex(&mutex);
  }
  state.SetItemsProcessed(state.iterations());
}

void recursive_mutex(benchmark::State& state) {
  static std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("std::recursive_mutex");
}

}  // namespace

BENCHMARK(heap_churn)->Name("expanding heap, alloc+free churn, 4096 live blocks");
BENCHMARK(malloc_churn)->Name("expanding heap, alloc+free churn, 4096 live blocks/reference");
BENCHMARK(console_mutex)->Name("console mutex lock+unlock, uncontended");
BENCHMARK(recursive_mutex)->Name("console mutex lock+unlock, uncontended/reference");
