#pragma once
// The general-purpose heap: a 32-byte header in front of every block, an address-sorted free list,
// a used list in allocation order, head and tail allocation, merging on free.
#include "JKernel/JKRHeap.h"

class JKRExpHeapFreeIndex;

class JKRExpHeap : public JKRHeap {
 public:
  class CMemBlock {
   public:
    static constexpr u16 kSignature = 0x484D;  // "HM"

    void* getContent() { return reinterpret_cast<u8*>(this) + 32; }
    static CMemBlock* getHeapBlock(void* content) {
      return reinterpret_cast<CMemBlock*>(static_cast<u8*>(content) - 32);
    }
    bool isTempMemBlock() const { return (mFlags & 0x80) != 0; }
    u8 getAlignment() const { return mFlags & 0x7F; }
    u8* getSpanStart() { return reinterpret_cast<u8*>(this) - getAlignment(); }
    u8* getEnd() { return reinterpret_cast<u8*>(this) + 32 + mBlockSize; }

    u16 mSignature;
    u8 mFlags;
    u8 mGroupId;
    u32 mBlockSize;
    CMemBlock* mPrev;
    CMemBlock* mNext;
  };
  static_assert(sizeof(CMemBlock) <= 32, "a block header must fit its 32 bytes");

  static constexpr u32 kType = JKRHeapTypeCode("EXPH");

  static JKRExpHeap* createRoot(int maxHeaps, bool errorFlag);
  static JKRExpHeap* create(u32 size, JKRHeap* parent, bool errorFlag);
  static JKRExpHeap* create(void* memory, u32 size, JKRHeap* parent, bool errorFlag);

  JKRExpHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag);
  ~JKRExpHeap() override;

  u32 getHeapType() override { return kType; }
  bool check() override;
  bool dump_sort() override;
  bool dump() override;
  void do_destroy() override;
  void* do_alloc(u32 size, int alignment) override;
  void do_free(void* ptr) override;
  void do_freeAll() override;
  void do_freeTail() override;
  void do_fillFreeArea() override;
  s32 do_resize(void* ptr, u32 size) override;
  s32 do_getSize(void* ptr) override;
  s32 do_getFreeSize() override;
  void* do_getMaxFreeBlock() override;
  s32 do_getTotalFreeSize() override;
  u8 do_changeGroupID(u8 id) override;
  u8 do_getCurrentGroupId() override;
  void state_register(TState* state, u32 id) const override;
  bool state_compare(const TState& a, const TState& b) const override;

  s32 getTotalUsedSize() const;
  s32 getUsedSize(u8 groupId) const;
  bool isEmpty() const { return mUsedHead == nullptr; }
  CMemBlock* getFreeHead() const { return mFreeHead; }
  CMemBlock* getUsedHead() const { return mUsedHead; }
  void* getPlacedMemory() const;

  u8 mAllocMode;  // 0 best fit, else first fit
  u8 mCurrentGroupId;
  bool mInPlace;
  // The free blocks by size and by address, and the memory an in-place heap was given, in host memory.
  JKRExpHeapFreeIndex* mFreeIndex;
  u32 mPlacedSize;
  CMemBlock* mFreeHead;
  CMemBlock* mFreeTail;
  CMemBlock* mUsedHead;
  CMemBlock* mUsedTail;

 private:
  void initFreeList();
  void* allocFromHead(u32 size);
  void* allocFromHead(u32 size, u32 alignment);
  void* allocFromTail(u32 size);
  void* allocFromTail(u32 size, u32 alignment);
  CMemBlock* takeUsed(CMemBlock* block, u8 flags);
  void appendUsedList(CMemBlock* block);
  void removeUsedBlock(CMemBlock* block);
  void removeFreeBlock(CMemBlock* block);
  void replaceFreeBlock(CMemBlock* oldBlock, CMemBlock* newBlock);
  void insertFreeAfter(CMemBlock* after, CMemBlock* block);
  void recycleFreeBlock(CMemBlock* block);
  void resizeFreeBlock(CMemBlock* block, u32 size);
  void joinTwoBlocks(CMemBlock* block);
  void printBlocks(bool sorted);
};
