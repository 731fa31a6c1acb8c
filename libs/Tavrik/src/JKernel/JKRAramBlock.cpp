#include "JKernel/JKRAramBlock.h"

#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRHeap.h"

JKRAramBlock::JKRAramBlock(u32 address, u32 size, u32 freeSize, u8 groupId, bool isTempMemory)
    : mVoru(this),
      mAddress(address),
      mSize(size),
      mFreeSize(freeSize),
      mGroupId(groupId),
      mIsTempMemory(isTempMemory) {}

JKRAramBlock::~JKRAramBlock() {
  JSUList<JKRAramBlock>* list = mVoru.getSupervisor();
  if (list == nullptr) {
    return;
  }
  if (JSUVoru<JKRAramBlock>* prev = mVoru.getPrev()) {
    JKRAramBlock* before = prev->getObject();
    before->mFreeSize += mSize + mFreeSize;
    list->remove(&mVoru);
  } else {
    // The first block keeps the start of the range; it only gives up its used bytes.
    mFreeSize += mSize;
    mSize = 0;
  }
}

JKRAramBlock* JKRAramBlock::allocHead(u32 size, u8 groupId, JKRAramHeap* heap) {
  auto* block = new (JKR_HEAP_TOKEN, heap->getMgrHeap(), 0)
      JKRAramBlock(mAddress + mSize, size, mFreeSize - size, groupId, false);
  mFreeSize = 0;
  JSUVoru<JKRAramBlock>* next = mVoru.getNext();
  JKRAramHeap::sAramList.insert(next, &block->mVoru);
  return block;
}

JKRAramBlock* JKRAramBlock::allocTail(u32 size, u8 groupId, JKRAramHeap* heap) {
  auto* block = new (JKR_HEAP_TOKEN, heap->getMgrHeap(), 0)
      JKRAramBlock(mAddress + mSize + mFreeSize - size, size, 0, groupId, true);
  mFreeSize -= size;
  JSUVoru<JKRAramBlock>* next = mVoru.getNext();
  JKRAramHeap::sAramList.insert(next, &block->mVoru);
  return block;
}
