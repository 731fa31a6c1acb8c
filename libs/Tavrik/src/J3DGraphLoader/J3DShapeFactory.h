#pragma once
// Shapes, shape matrices and shape display lists from the SHP1 block of a model file.
#include "narwick/gx.h"
#include "narwick/types.h"

class J3DShape;
class J3DShapeDraw;
class J3DShapeMtx;

class J3DShapeFactory {
 public:
  // Checks the block against its size (matrix indices against `drawMtxNum`, the DRW1 count) and converts
  // the vertex descriptor lists in place; an image converted by an earlier load (`converted`) is read as it
  // stands.
  J3DShapeFactory(const void* block, u32 drawMtxNum, bool converted = false);
  // The checks alone; one log line when the block is refused.
  static bool check(const void* block, u32 drawMtxNum, bool converted);
  bool isValid() const { return mValid; }
  u16 getShapeNum() const { return mShapeNum; }

  // A new shape for index-table entry `no`; null for a refused block or a number past the count.
  J3DShape* create(int no, u32 flags);
  J3DShapeMtx* newShapeMtx(u32 flags, int no, int group) const;
  J3DShapeDraw* newShapeDraw(int no, int group) const;
  // The shared vertex command lists, 384 zero bytes per shape.
  void allocVcdVatCmdBuffer(u32 count);
  u32 calcSize(int no, u32 flags) const;
  u32 calcSizeShapeMtx(u32 flags, int no) const;
  static u32 calcSizeVcdVatCmdBuffer(u32 count) { return count * 384; }
  // Bytes of a shape of matrix type `type` with `groups` groups.
  static u32 calcSizeRecord(u8 type, u16 groups, u32 flags);

  u16 mShapeNum = 0;
  const u8* mShapeRecords = nullptr;
  const u8* mIndexTable = nullptr;
  GXVtxDescList* mVtxDescList = nullptr;  // native order once converted
  const u16* mMtxTable = nullptr;         // big-endian
  const u8* mDisplayListData = nullptr;
  const u8* mMtxGroupRecords = nullptr;
  const u8* mDisplayListRecords = nullptr;
  u8* mVcdVatCmdBuffer = nullptr;
  bool mValid = false;

 private:
  J3DShapeFactory() = default;
  const u8* record(int no) const;
  bool checkBlock(const u8* block, u32 drawMtxNum, bool converted);
};
