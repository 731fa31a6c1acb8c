// The command-chunk pool's members; included by JASMemPool.h only.
#include "JKernel/JKRHeap.h"

template <u32 ChunkSize>
JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::JASMemChunkPool(JKRHeap* heap,
                                                                                    JKRHeap* fallback)
    : mChunk(nullptr), mHeap(heap), mFallback(fallback) {
  OSInitMutex(&mMutex);
  mChunk = newChunk();
}

template <u32 ChunkSize>
JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::~JASMemChunkPool() {
  while (mChunk != nullptr) {
    MemoryChunk* previous = mChunk->mPrevious;
    JKRHeap::free(mChunk, nullptr);
    mChunk = previous;
  }
}

template <u32 ChunkSize>
typename JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::MemoryChunk*
JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::newChunk() {
  void* block = mHeap != nullptr ? JKRHeap::alloc(sizeof(MemoryChunk), 0, mHeap) : nullptr;
  if (block == nullptr && mFallback != nullptr) {
    block = JKRHeap::alloc(sizeof(MemoryChunk), 0, mFallback);
  }
  if (block == nullptr) {
    return nullptr;
  }
  auto* chunk = static_cast<MemoryChunk*>(block);
  chunk->mPrevious = mChunk;
  chunk->mUsed = 0;
  chunk->mLive = 0;
  return chunk;
}

template <u32 ChunkSize>
void* JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::alloc(u32 size) {
  OSLockMutex(&mMutex);
  void* block = nullptr;
  // Messages stay 8-aligned in their chunk.
  const u32 padded = (size + 7) & ~7u;
  if (mChunk != nullptr && size <= ChunkSize) {
    if (ChunkSize - mChunk->mUsed < padded) {
      if (mChunk->mLive != 0) {
        if (MemoryChunk* chunk = newChunk()) {
          mChunk = chunk;
        }
      } else {
        mChunk->mUsed = 0;
      }
    }
    if (ChunkSize - mChunk->mUsed >= padded) {
      block = mChunk->mStorage + mChunk->mUsed;
      mChunk->mUsed += padded;
      ++mChunk->mLive;
    }
  }
  OSUnlockMutex(&mMutex);
  return block;
}

template <u32 ChunkSize>
void JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable>::free(void* block) {
  OSLockMutex(&mMutex);
  MemoryChunk* newer = nullptr;
  for (MemoryChunk* chunk = mChunk; chunk != nullptr; newer = chunk, chunk = chunk->mPrevious) {
    if (!chunk->holds(block)) {
      continue;
    }
    if (--chunk->mLive == 0 && chunk != mChunk) {
      newer->mPrevious = chunk->mPrevious;
      JKRHeap::free(chunk, nullptr);
    }
    break;
  }
  OSUnlockMutex(&mMutex);
}
