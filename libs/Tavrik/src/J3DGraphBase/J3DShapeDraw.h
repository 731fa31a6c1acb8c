#pragma once
// One GX display list of primitives of a shape, in its own 32-byte-aligned buffer.
#include "narwick/gx.h"
#include "narwick/types.h"

class J3DShapeDraw {
 public:
  // Copies the list into a buffer of its size rounded up to 32, zero-padded.
  J3DShapeDraw(const u8* list, u32 size);
  // The same with the list first re-packed by the display-list optimiser for the vertex descriptors
  // `desc`; the list as it is when the optimiser can not read it.
  J3DShapeDraw(const u8* list, u32 size, const GXVtxDescList* desc);
  virtual ~J3DShapeDraw() = default;

  // Plays the list (file bytes: checked by the GX worker).
  void draw() const;
  // Vertices of all primitives of the list with `stride` bytes per vertex; 0 when it does not start
  // with a primitive.
  u32 countVertex(u32 stride) const;
  // Rebuilds the list with one byte inserted at `offset` of every vertex: its first byte plus `value`.
  void addTexMtxIndexInDL(u32 stride, u32 offset, u32 value);

  u32 getDisplayListSize() const { return mDisplayListSize; }
  void setDisplayListSize(u32 size) { mDisplayListSize = size; }
  u8* getDisplayList() const { return mDisplayList; }

  u32 mDisplayListSize;
  u8* mDisplayList;

 private:
  void copyList(const u8* list, u32 size);
};
