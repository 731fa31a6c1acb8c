#pragma once
// A tree of heaps over auxiliary sound memory. Heaps keep addresses, never pointers they read through:
// the block behind them is another memory's.
#include "JSupport/JSUList.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

// Told whenever a heap's block is freed.
class JASDisposer {
 public:
  virtual ~JASDisposer() = default;
  virtual void onDispose() = 0;
};

class JASHeap {
 public:
  explicit JASHeap(JASDisposer* disposer = nullptr);
  ~JASHeap() = default;
  JASHeap(const JASHeap&) = delete;
  JASHeap& operator=(const JASHeap&) = delete;

  // Makes this heap a root over [base, base + size), base rounded up to 32.
  void initRootHeap(void* base, u32 size);
  // Gives this empty heap a block of size (rounded up to 32) inside mother.
  bool alloc(JASHeap* mother, u32 size);
  // The same from the tail end of the mother's free middle region.
  bool allocTail(JASHeap* mother, u32 size);
  // Frees every descendant, then this heap's block; true when there was a block.
  bool free();
  void insertChild(JASHeap* child, JASHeap* next, void* addr, u32 size, bool tail);

  u32 getCurOffset();
  u32 getTailOffset();
  JASHeap* getTailHeap();
  u32 getFreeSize();
  u32 getTotalFreeSize();

  void* getBase() const { return mBase; }
  u32 getSize() const { return mSize; }
  JASHeap* getParent() const;
  JASHeap* getCurrentChild() const { return mCurrent; }
  const JSUPtrList& getChildren() const { return mChildren; }

  // The children list knows its heap, so a child can name its parent.
  struct TChildList : JSUPtrList {
    explicit TChildList(JASHeap* owner) : JSUPtrList(), mOwner(owner) {}
    JASHeap* mOwner;
  };

 private:
  uintptr_t baseAddress() const { return reinterpret_cast<uintptr_t>(mBase); }

  TChildList mChildren;
  JSUPtrVoru mVoru;
  OSMutex mMutex;
  JASDisposer* mDisposer;
  void* mBase;
  u32 mSize;
  JASHeap* mCurrent;
};
