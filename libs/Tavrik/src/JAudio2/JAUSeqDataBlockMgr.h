#pragma once
// Memory blocks that hold music sequences loaded from the sequence archive on demand: free blocks,
// blocks loading on the loader thread and loaded blocks, reused only when no sound plays from them.
#include <atomic>

#include "JAudio2/JAISeqDataMgr.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JKRArchive;

class JAUSeqDataBlock {
 public:
  enum Status : s32 { STATUS_FAILED = 0, STATUS_LOADING = 1, STATUS_LOADED = 2 };

  JAUSeqDataBlock();
  JAUSeqDataBlock(const JAUSeqDataBlock&) = delete;
  JAUSeqDataBlock& operator=(const JAUSeqDataBlock&) = delete;

  // Bytes the block's sequence takes: what the load read, or the whole block.
  u32 getDataSize() const;

  JSUVoru<JAUSeqDataBlock> mVoru;
  JAISoundID mSoundID;
  JAISeqDataRegion mRegion;
  // Written by the loader thread's completion, read on the game thread.
  std::atomic<s32> mStatus{STATUS_FAILED};
  std::atomic<u32> mLoadedSize{0};
};

class JAUSeqDataBlocks : public JSUList<JAUSeqDataBlock> {
 public:
  // The memory of the first block holding the id; null for the invalid id or when none.
  u8* getSeqData(JAISoundID id) const;
  JAUSeqDataBlock* getBlock(JAISoundID id) const;
  // The smallest free block (invalid id) of at least `size` bytes; the first of equal sizes.
  JSUVoru<JAUSeqDataBlock>* seekFreeBlock(u32 size) const;
  // A block holding the id forgets it; true when there was one.
  bool hasFailedBlock(JAISoundID id);
  bool append(JSUVoru<JAUSeqDataBlock>* voru) { return JSUList<JAUSeqDataBlock>::append(voru); }
  bool remove(JSUVoru<JAUSeqDataBlock>* voru) { return JSUList<JAUSeqDataBlock>::remove(voru); }
};

class JAUDynamicSeqDataBlocks {
 public:
  void setSeqDataArchive(JKRArchive* archive) { mSeqDataArchive = archive; }
  JKRArchive* getSeqDataArchive() const { return mSeqDataArchive; }
  // 0 not available (a failed load reports once), 1 loading, 2 ready.
  int getSeqData(JAISoundID id, JAISeqDataUser* user, JAISeqData* data, bool releaseAllowed);
  bool loadDynamicSeq(JAISoundID id, bool releaseAllowed, JAISeqDataUser* user);
  bool appendDynamicSeqDataBlock(JAUSeqDataBlock* block);
  // Frees every loaded block the user does not play from; the largest size freed, 0 when none.
  u32 releaseIdleDynamicSeqDataBlock(JAISeqDataUser* user);
  JAUSeqDataBlock* releaseIdleDynamicSeqDataBlock_(JAISeqDataUser* user, u32 size);
  void rearrangeLoadingSeqs_();

  static void loadDone(u32 bytesRead, u64 data);

  JAUSeqDataBlocks mFreeBlocks;
  JAUSeqDataBlocks mLoadingBlocks;
  JAUSeqDataBlocks mLoadedBlocks;
  JKRArchive* mSeqDataArchive = nullptr;
};
