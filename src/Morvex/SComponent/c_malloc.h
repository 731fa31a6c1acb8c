#pragma once
// The framework heap: every process, create request and create-data block comes from it.
#include "narwick/types.h"

class JKRHeap;

class cMl {
 public:
  static void init(JKRHeap* heap);
  // Null for size 0; the framework passes alignment -4 (4 bytes, from the heap's tail).
  static void* memalignB(s32 alignment, u32 size);
  static void free(void* block);

  static JKRHeap* Heap;
};
