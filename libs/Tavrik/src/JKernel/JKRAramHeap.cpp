#include "JKernel/JKRAramHeap.h"

#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRHeap.h"

JSUList<JKRAramBlock> JKRAramHeap::sAramList;

JKRAramHeap::JKRAramHeap(u32 startAddress, u32 size) {
  OSInitMutex(&mMutex);
  mHeap = JKRHeap::findFromRoot(this);
  if (mHeap == nullptr) {
    mHeap = JKRHeap::getSystemHeap();
  }
  mSize = JKRRoundDown32(size);
  mHeadAddress = JKRRoundUp32(startAddress);
  mTailAddress = mHeadAddress + mSize;
  mGroupId = 0xFF;
  auto* block = new (JKR_HEAP_TOKEN, mHeap, 0) JKRAramBlock(mHeadAddress, 0, mSize, 0xFF, false);
  sAramList.append(&block->mVoru);
}

JKRAramHeap::~JKRAramHeap() {
  // Last first, so that each block hands its bytes to a predecessor that still exists.
  while (JSUVoru<JKRAramBlock>* voru = sAramList.getLast()) {
    JKRAramBlock* block = voru->getObject();
    sAramList.remove(voru);
    jkrDelete(block);
  }
}

JKRAramBlock* JKRAramHeap::alloc(u32 size, EAllocMode mode) {
  lock();
  JKRAramBlock* block = mode == HEAD ? allocFromHead(size) : allocFromTail(size);
  unlock();
  return block;
}

JKRAramBlock* JKRAramHeap::allocFromHead(u32 size) {
  const u32 rounded = JKRRoundUp32(size);
  if (rounded < size) {
    return nullptr;
  }
  JKRAramBlock* best = nullptr;
  u32 bestFree = 0xFFFFFFFFu;
  for (JSUListIterator<JKRAramBlock> it(&sAramList); it != nullptr; ++it) {
    const u32 free = it->mFreeSize;
    if (free < rounded || free >= bestFree) {
      continue;
    }
    best = it.getObject();
    bestFree = free;
    if (free == rounded) {
      break;
    }
  }
  return best != nullptr ? best->allocHead(rounded, mGroupId, this) : nullptr;
}

JKRAramBlock* JKRAramHeap::allocFromTail(u32 size) {
  const u32 rounded = JKRRoundUp32(size);
  if (rounded < size) {
    return nullptr;
  }
  for (JSUVoru<JKRAramBlock>* voru = sAramList.getLast(); voru != nullptr; voru = voru->getPrev()) {
    JKRAramBlock* block = voru->getObject();
    if (block->mFreeSize >= rounded) {
      return block->allocTail(rounded, mGroupId, this);
    }
  }
  return nullptr;
}

u32 JKRAramHeap::getFreeSize() {
  lock();
  u32 largest = 0;
  for (JSUListIterator<JKRAramBlock> it(&sAramList); it != nullptr; ++it) {
    if (it->mFreeSize > largest) {
      largest = it->mFreeSize;
    }
  }
  unlock();
  return largest;
}

u32 JKRAramHeap::getTotalFreeSize() {
  lock();
  u32 total = 0;
  for (JSUListIterator<JKRAramBlock> it(&sAramList); it != nullptr; ++it) {
    total += it->mFreeSize;
  }
  unlock();
  return total;
}
