#pragma once
// A heap that fills from both ends by moving two pointers and frees only as a whole or by its tail.
#include "JKernel/JKRHeap.h"

class JKRSolidHeap : public JKRHeap {
 public:
  static constexpr u32 kType = JKRHeapTypeCode("SLID");

  static JKRSolidHeap* create(u32 size, JKRHeap* parent, bool errorFlag);

  JKRSolidHeap(void* start, u32 size, JKRHeap* parent, bool errorFlag);
  ~JKRSolidHeap() override;

  s32 adjustSize();

  u32 getHeapType() override { return kType; }
  bool check() override;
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
  void state_register(TState* state, u32 id) const override;
  bool state_compare(const TState& a, const TState& b) const override;

  u32 mFreeSize;
  u8* mSolidHead;
  u8* mSolidTail;

 private:
  void* allocFromHead(u32 size, u32 alignment);
  void* allocFromTail(u32 size, u32 alignment);
};

// Manages no memory: every allocation fails, so the program-wide operator new falls back and
// reports it. Used to catch stray allocations.
class JKRAssertHeap : public JKRHeap {
 public:
  static constexpr u32 kType = JKRHeapTypeCode("ASTH");

  static JKRAssertHeap* create(JKRHeap* parent);

  explicit JKRAssertHeap(JKRHeap* parent);
  ~JKRAssertHeap() override;

  u32 getHeapType() override { return kType; }
  bool check() override { return true; }
  bool dump_sort() override { return true; }
  bool dump() override { return true; }
  void do_destroy() override;
  void* do_alloc(u32, int) override { return nullptr; }
  void do_free(void*) override {}
  void do_freeAll() override {}
  void do_freeTail() override {}
  void do_fillFreeArea() override {}
  s32 do_resize(void*, u32) override { return 0; }
  s32 do_getSize(void*) override { return 0; }
  s32 do_getFreeSize() override { return 0; }
  void* do_getMaxFreeBlock() override { return nullptr; }
  s32 do_getTotalFreeSize() override { return 0; }
  u8 do_changeGroupID(u8) override { return 0; }
  u8 do_getCurrentGroupId() override { return 0; }
};
