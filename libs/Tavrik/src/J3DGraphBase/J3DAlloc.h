#pragma once
// Allocation of the model engine's arrays and objects from the current heap (or the system allocator
// when no heap can serve them). The result is null once every allocator refused.
#include <cstddef>

#include "JKernel/JKRHeap.h"

inline void* J3DNew(size_t size, int alignment) {
  void* block = operator new(size, JKR_HEAP_TOKEN, alignment);
  // The heap operator is not declared to return null, yet does when the system allocator refuses:
  // keep the compiler from dropping the callers' null checks.
  asm("" : "+r"(block));
  return block;
}

template <typename T>
T* J3DNewArray(size_t count, int alignment = 8) {
  return static_cast<T*>(J3DNew(sizeof(T) * count, alignment));
}
