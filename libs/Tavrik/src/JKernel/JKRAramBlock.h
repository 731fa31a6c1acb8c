#pragma once
// One block of the ARAM heap: used bytes followed by the free bytes up to the next block.
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JKRAramHeap;

class JKRAramBlock {
 public:
  JKRAramBlock(u32 address, u32 size, u32 freeSize, u8 groupId, bool isTempMemory);
  virtual ~JKRAramBlock();
  JKRAramBlock(const JKRAramBlock&) = delete;
  JKRAramBlock& operator=(const JKRAramBlock&) = delete;

  u32 getAddress() const { return mAddress; }
  u32 getSize() const { return mSize; }
  u32 getFreeSize() const { return mFreeSize; }
  bool isTempMemory() const { return mIsTempMemory; }
  void newGroupID(u8 groupId) { mGroupId = groupId; }

  // Splits a new block off this one's free bytes: at its start (head) or at its end (tail).
  JKRAramBlock* allocHead(u32 size, u8 groupId, JKRAramHeap* heap);
  JKRAramBlock* allocTail(u32 size, u8 groupId, JKRAramHeap* heap);

  JSUVoru<JKRAramBlock> mVoru;
  u32 mAddress;
  u32 mSize;
  u32 mFreeSize;
  u8 mGroupId;
  bool mIsTempMemory;
};
