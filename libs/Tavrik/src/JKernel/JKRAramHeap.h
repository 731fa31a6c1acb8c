#pragma once
// The graphics area of ARAM as a heap of blocks, best fit from the head, first fit from the tail.
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;

class JKRAramHeap : public JKRDisposer {
 public:
  enum EAllocMode { HEAD = 0, TAIL = 1 };

  JKRAramHeap(u32 startAddress, u32 size);
  ~JKRAramHeap() override;

  JKRAramBlock* alloc(u32 size, EAllocMode mode);
  JKRAramBlock* allocFromHead(u32 size);
  JKRAramBlock* allocFromTail(u32 size);
  u32 getFreeSize();
  u32 getTotalFreeSize();
  void dump() {}

  JKRHeap* getMgrHeap() const { return mHeap; }
  u8 getCurrentGroupID() const { return mGroupId; }
  u32 getStartAddress() const { return mHeadAddress; }
  u32 getEndAddress() const { return mTailAddress; }
  void lock() { OSLockMutex(&mMutex); }
  void unlock() { OSUnlockMutex(&mMutex); }

  OSMutex mMutex;
  JKRHeap* mHeap;
  u32 mHeadAddress;
  u32 mTailAddress;
  u32 mSize;
  u8 mGroupId;

  static JSUList<JKRAramBlock> sAramList;
};
