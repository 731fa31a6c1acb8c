#include "Morvex/SComponent/c_malloc.h"

#include "JKernel/JKRHeap.h"

JKRHeap* cMl::Heap = nullptr;

void cMl::init(JKRHeap* heap) { Heap = heap; }

void* cMl::memalignB(s32 alignment, u32 size) {
  if (size == 0 || Heap == nullptr) {
    return nullptr;
  }
  return Heap->alloc(size, alignment);
}

void cMl::free(void* block) {
  if (block != nullptr && Heap != nullptr) {
    Heap->free(block);
  }
}
