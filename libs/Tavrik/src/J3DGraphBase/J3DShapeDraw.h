#pragma once
// One GX display list of primitives of a shape, in its own 32-byte-aligned buffer.
#include "narwick/types.h"

class J3DShapeDraw {
 public:
  // Copies the list into a buffer of its size rounded up to 32, zero-padded.
  J3DShapeDraw(const u8* list, u32 size);
  virtual ~J3DShapeDraw() = default;

  u32 getDisplayListSize() const { return mDisplayListSize; }
  void setDisplayListSize(u32 size) { mDisplayListSize = size; }
  u8* getDisplayList() const { return mDisplayList; }

  u32 mDisplayListSize;
  u8* mDisplayList;
};
