#include "JAudio2/JAUSeqDataBlockMgr.h"

#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JAUSoundInfo.h"

JAUSeqDataBlock::JAUSeqDataBlock() : mVoru(this) {}

u32 JAUSeqDataBlock::getDataSize() const {
  const u32 loaded = mLoadedSize.load(std::memory_order_acquire);
  return loaded != 0 && loaded < mRegion.mSize ? loaded : mRegion.mSize;
}

JAUSeqDataBlock* JAUSeqDataBlocks::getBlock(JAISoundID id) const {
  if (id.isAnonymous()) {
    return nullptr;
  }
  for (JSUVoru<JAUSeqDataBlock>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->mSoundID == id) {
      return voru->getObject();
    }
  }
  return nullptr;
}

u8* JAUSeqDataBlocks::getSeqData(JAISoundID id) const {
  const JAUSeqDataBlock* block = getBlock(id);
  return block != nullptr ? const_cast<u8*>(block->mRegion.mAddr) : nullptr;
}

JSUVoru<JAUSeqDataBlock>* JAUSeqDataBlocks::seekFreeBlock(u32 size) const {
  JSUVoru<JAUSeqDataBlock>* best = nullptr;
  for (JSUVoru<JAUSeqDataBlock>* voru = getFirst(); voru != nullptr; voru = voru->getNext()) {
    const JAUSeqDataBlock* block = voru->getObject();
    if (!block->mSoundID.isAnonymous() || block->mRegion.mSize < size) {
      continue;
    }
    if (best == nullptr || block->mRegion.mSize < best->getObject()->mRegion.mSize) {
      best = voru;
    }
  }
  return best;
}

bool JAUSeqDataBlocks::hasFailedBlock(JAISoundID id) {
  JAUSeqDataBlock* block = getBlock(id);
  if (block == nullptr) {
    return false;
  }
  block->mSoundID.setAnonymous();
  return true;
}

int JAUDynamicSeqDataBlocks::getSeqData(JAISoundID id, JAISeqDataUser* user, JAISeqData* data,
                                        bool releaseAllowed) {
  rearrangeLoadingSeqs_();
  if (id.isAnonymous()) {
    return 0;
  }
  if (mFreeBlocks.hasFailedBlock(id)) {
    return 0;
  }
  if (mLoadingBlocks.getBlock(id) != nullptr) {
    return 1;
  }
  if (const JAUSeqDataBlock* block = mLoadedBlocks.getBlock(id)) {
    data->set(block->mRegion.mAddr, 0, block->getDataSize());
    return 2;
  }
  return loadDynamicSeq(id, releaseAllowed, user) ? 1 : 0;
}

bool JAUDynamicSeqDataBlocks::loadDynamicSeq(JAISoundID id, bool releaseAllowed, JAISeqDataUser* user) {
  const JAUSoundInfo* info = JAUSoundInfo::getInstance();
  if (mSeqDataArchive == nullptr || info == nullptr) {
    return false;
  }
  const u16 resource = info->getBgmSeqResourceID(id);
  const u32 size = static_cast<u32>(JASResArcLoader::getResSize(mSeqDataArchive, resource));
  // No such resource: nothing to load, and no block is taken for it.
  if (size == 0) {
    return false;
  }
  JAUSeqDataBlock* block = nullptr;
  if (JSUVoru<JAUSeqDataBlock>* voru = mFreeBlocks.seekFreeBlock(size)) {
    block = voru->getObject();
  } else if (releaseAllowed) {
    block = releaseIdleDynamicSeqDataBlock_(user, size);
  }
  if (block == nullptr) {
    return false;
  }
  mFreeBlocks.remove(&block->mVoru);
  block->mSoundID = id;
  block->mLoadedSize.store(0, std::memory_order_relaxed);
  block->mStatus.store(JAUSeqDataBlock::STATUS_LOADING, std::memory_order_release);
  mLoadingBlocks.append(&block->mVoru);
  if (JASResArcLoader::loadResourceAsync(mSeqDataArchive, resource, const_cast<u8*>(block->mRegion.mAddr),
                                         block->mRegion.mSize, &JAUDynamicSeqDataBlocks::loadDone,
                                         reinterpret_cast<uintptr_t>(block)) == 0) {
    // Never queued: reported as a failed load by the next request.
    block->mStatus.store(JAUSeqDataBlock::STATUS_FAILED, std::memory_order_release);
  }
  return true;
}

void JAUDynamicSeqDataBlocks::loadDone(u32 bytesRead, u64 data) {
  JAUSeqDataBlock* block = reinterpret_cast<JAUSeqDataBlock*>(static_cast<uintptr_t>(data));
  block->mLoadedSize.store(bytesRead, std::memory_order_relaxed);
  block->mStatus.store(bytesRead != 0 ? JAUSeqDataBlock::STATUS_LOADED : JAUSeqDataBlock::STATUS_FAILED,
                       std::memory_order_release);
}

bool JAUDynamicSeqDataBlocks::appendDynamicSeqDataBlock(JAUSeqDataBlock* block) {
  rearrangeLoadingSeqs_();
  if (block->mSoundID.isAnonymous()) {
    mFreeBlocks.append(&block->mVoru);
  } else {
    mLoadedBlocks.append(&block->mVoru);
  }
  return true;
}

u32 JAUDynamicSeqDataBlocks::releaseIdleDynamicSeqDataBlock(JAISeqDataUser* user) {
  u32 largest = 0;
  JSUVoru<JAUSeqDataBlock>* voru = mLoadedBlocks.getFirst();
  while (voru != nullptr) {
    JSUVoru<JAUSeqDataBlock>* next = voru->getNext();
    JAUSeqDataBlock* block = voru->getObject();
    if (user == nullptr || !user->isUsingSeqData(block->mRegion)) {
      mLoadedBlocks.remove(voru);
      block->mSoundID.setAnonymous();
      mFreeBlocks.append(voru);
      if (block->mRegion.mSize > largest) {
        largest = block->mRegion.mSize;
      }
    }
    voru = next;
  }
  return largest;
}

JAUSeqDataBlock* JAUDynamicSeqDataBlocks::releaseIdleDynamicSeqDataBlock_(JAISeqDataUser* user, u32 size) {
  JAUSeqDataBlock* best = nullptr;
  for (JSUVoru<JAUSeqDataBlock>* voru = mLoadedBlocks.getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAUSeqDataBlock* block = voru->getObject();
    if (block->mRegion.mSize < size || (best != nullptr && block->mRegion.mSize >= best->mRegion.mSize)) {
      continue;
    }
    if (user == nullptr || !user->isUsingSeqData(block->mRegion)) {
      best = block;
    }
  }
  if (best != nullptr) {
    mLoadedBlocks.remove(&best->mVoru);
    best->mSoundID.setAnonymous();
    mFreeBlocks.append(&best->mVoru);
  }
  return best;
}

void JAUDynamicSeqDataBlocks::rearrangeLoadingSeqs_() {
  JSUVoru<JAUSeqDataBlock>* voru = mLoadingBlocks.getFirst();
  while (voru != nullptr) {
    JSUVoru<JAUSeqDataBlock>* next = voru->getNext();
    const s32 status = voru->getObject()->mStatus.load(std::memory_order_acquire);
    if (status == JAUSeqDataBlock::STATUS_LOADED) {
      mLoadingBlocks.remove(voru);
      mLoadedBlocks.append(voru);
    } else if (status == JAUSeqDataBlock::STATUS_FAILED) {
      // Keeps its id so that the next request reports the failure once.
      mLoadingBlocks.remove(voru);
      mFreeBlocks.append(voru);
    }
    voru = next;
  }
}
