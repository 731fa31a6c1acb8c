#pragma once
// Fixed-size block pools and the command-chunk pool of the audio engine.
#include <cstddef>
#include <new>

#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;

namespace JASThreadingModel {

// The pool carries its own mutex.
struct ObjectLevelLockable {};

}  // namespace JASThreadingModel

// A pool of equal blocks on a free list; blocks come from the audio DRAM heap and are never given back.
class JASGenericMemPool {
 public:
  JASGenericMemPool() = default;
  ~JASGenericMemPool();
  JASGenericMemPool(const JASGenericMemPool&) = delete;
  JASGenericMemPool& operator=(const JASGenericMemPool&) = delete;

  void newMemPool(u32 blockSize, int count);
  // Null when the pool is empty.
  void* alloc(u32 size);
  void free(void* block, u32 size);

  u32 getFreeMemCount() const { return mFreeCount; }
  u32 getTotalMemCount() const { return mTotalCount; }
  u32 getPeak() const { return mPeak; }

 private:
  void* mFreeList = nullptr;
  u32 mFreeCount = 0;
  u32 mTotalCount = 0;
  u32 mPeak = 0;
};

template <typename T>
class JASMemPool : public JASGenericMemPool {
 public:
  void newMemPool(int count) { JASGenericMemPool::newMemPool(sizeof(T), count); }
  void* alloc(size_t size) { return JASGenericMemPool::alloc(static_cast<u32>(size)); }
  void free(void* block, size_t size) { JASGenericMemPool::free(block, static_cast<u32>(size)); }
};

// The same pool with every operation under a mutex of its own.
template <typename T>
class JASMemPool_MultiThreaded : public JASGenericMemPool {
 public:
  JASMemPool_MultiThreaded() { OSInitMutex(&mMutex); }
  void newMemPool(int count) {
    OSLockMutex(&mMutex);
    JASGenericMemPool::newMemPool(sizeof(T), count);
    OSUnlockMutex(&mMutex);
  }
  void* alloc(size_t size) {
    OSLockMutex(&mMutex);
    void* block = JASGenericMemPool::alloc(static_cast<u32>(size));
    OSUnlockMutex(&mMutex);
    return block;
  }
  void free(void* block, size_t size) {
    OSLockMutex(&mMutex);
    JASGenericMemPool::free(block, static_cast<u32>(size));
    OSUnlockMutex(&mMutex);
  }

 private:
  OSMutex mMutex;
};

// Gives T an operator new and delete over a pool of its own; new gives null when the pool is empty.
template <typename T>
class JASPoolAllocObject {
 public:
  static void* operator new(size_t size) noexcept { return getMemPool_().alloc(size); }
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void* block, size_t size) { getMemPool_().free(block, size); }
  static void newMemPool(int count) { getMemPool_().newMemPool(count); }
  static u32 getFreeMemCount() { return getMemPool_().getFreeMemCount(); }
  static u32 getTotalMemCount() { return getMemPool_().getTotalMemCount(); }

 private:
  static JASMemPool<T>& getMemPool_() {
    static JASMemPool<T> memPool_;
    return memPool_;
  }
};

template <typename T>
class JASPoolAllocObject_MultiThreaded {
 public:
  static void* operator new(size_t size) noexcept { return getMemPool_().alloc(size); }
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void* block, size_t size) { getMemPool_().free(block, size); }
  static void newMemPool(int count) { getMemPool_().newMemPool(count); }
  static u32 getFreeMemCount() { return getMemPool_().getFreeMemCount(); }
  static u32 getTotalMemCount() { return getMemPool_().getTotalMemCount(); }

 private:
  static JASMemPool_MultiThreaded<T>& getMemPool_() {
    static JASMemPool_MultiThreaded<T> memPool_;
    return memPool_;
  }
};

template <u32 ChunkSize, typename Threading>
class JASMemChunkPool;

// Command messages are carved front to back from chunks of 1024 bytes; a chunk is recycled whole once its
// last message is freed.
template <u32 ChunkSize>
class JASMemChunkPool<ChunkSize, JASThreadingModel::ObjectLevelLockable> {
 public:
  struct MemoryChunk {
    MemoryChunk* mPrevious;
    u32 mUsed;
    u32 mLive;
    alignas(8) u8 mStorage[ChunkSize];

    bool holds(const void* block) const {
      const u8* bytes = static_cast<const u8*>(block);
      return bytes >= mStorage && bytes < mStorage + ChunkSize;
    }
  };

  // The first chunk is carved from `heap` (falling back to `fallback`).
  JASMemChunkPool(JKRHeap* heap, JKRHeap* fallback);
  ~JASMemChunkPool();
  JASMemChunkPool(const JASMemChunkPool&) = delete;
  JASMemChunkPool& operator=(const JASMemChunkPool&) = delete;

  bool isReady() const { return mChunk != nullptr; }
  void* alloc(u32 size);
  void free(void* block);

 private:
  MemoryChunk* newChunk();

  OSMutex mMutex;
  MemoryChunk* mChunk;
  JKRHeap* mHeap;
  JKRHeap* mFallback;
};

#include "JAudio2/JASMemPool.inl"
