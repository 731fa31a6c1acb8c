#pragma once
// Offsets inside loaded resources: an offset of 0 means absent.
#include "narwick/types.h"

template <typename T>
T* JSUConvertOffsetToPtr(const void* base, u32 offset) {
  if (offset == 0) {
    return nullptr;
  }
  return reinterpret_cast<T*>(const_cast<u8*>(static_cast<const u8*>(base)) + offset);
}
