#include "JAudio2/JASKernel.h"

#include "JAudio2/JASHeap.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"

JKRSolidHeap* JASDram = nullptr;

namespace JASKernel {

JKRHeap* sSystemHeap = nullptr;
JASMemChunkPool<1024, JASThreadingModel::ObjectLevelLockable>* sCommandHeap = nullptr;
JASHeap audioAramHeap(nullptr);
u64 sAramBase = 0;

void setupRootHeap(JKRSolidHeap* heap, u32 systemHeapSize) {
  sSystemHeap = JKRExpHeap::create(systemHeapSize, heap, false);
  sCommandHeap = new (JKR_HEAP_TOKEN, heap, 0)
      JASMemChunkPool<1024, JASThreadingModel::ObjectLevelLockable>(sSystemHeap, JKRHeap::getSystemHeap());
  JASDram = heap;
}

void setupAramHeap(u64 base, u32 size) {
  sAramBase = base;
  audioAramHeap.initRootHeap(reinterpret_cast<void*>(static_cast<uintptr_t>(base)), size);
}

JKRHeap* getSystemHeap() { return sSystemHeap; }

JASMemChunkPool<1024, JASThreadingModel::ObjectLevelLockable>* getCommandHeap() { return sCommandHeap; }

JASHeap* getAramHeap() { return &audioAramHeap; }

u32 getAramFreeSize() { return audioAramHeap.getFreeSize(); }

u32 getAramSize() { return audioAramHeap.getSize(); }

}  // namespace JASKernel

JASGenericMemPool::~JASGenericMemPool() {
  // Blocks go back only while the audio DRAM heap they came from exists.
  while (mFreeList != nullptr && JASDram != nullptr) {
    void* block = mFreeList;
    mFreeList = *static_cast<void**>(block);
    JKRHeap::free(block, JASDram);
  }
}

void JASGenericMemPool::newMemPool(u32 blockSize, int count) {
  for (int i = 0; i < count; ++i) {
    void* block = JKRHeap::alloc(blockSize, 0, JASDram);
    if (block == nullptr) {
      return;
    }
    *static_cast<void**>(block) = mFreeList;
    mFreeList = block;
    ++mFreeCount;
    ++mTotalCount;
  }
}

void* JASGenericMemPool::alloc(u32) {
  if (mFreeList == nullptr) {
    return nullptr;
  }
  void* block = mFreeList;
  mFreeList = *static_cast<void**>(block);
  --mFreeCount;
  const u32 used = mTotalCount - mFreeCount;
  mPeak = used > mPeak ? used : mPeak;
  return block;
}

void JASGenericMemPool::free(void* block, u32) {
  if (block == nullptr) {
    return;
  }
  *static_cast<void**>(block) = mFreeList;
  mFreeList = block;
  ++mFreeCount;
}
