#pragma once
// Builds the materials of a version-2 layout from its material block ("MAT1"): per-material records that
// name their values by index into shared value tables.
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DTevs.h"
#include "narwick/types.h"

class J2DResReference;
class JKRArchive;

// The block header as stored: tag, size, material count, then the table offsets from the block start.
struct J2DMaterialBlock {
  u8 mTag[4];
  u8 mSize[4];
  u8 mMaterialNum[2];
  u8 mPad[2];
  u8 mOffsets[23][4];
};
static_assert(sizeof(J2DMaterialBlock) == 0x68);

class J2DMaterialFactory {
 public:
  static constexpr u32 kInitDataSize = 232;
  static constexpr u32 kIndInitDataSize = 296;

  // Trusts the block's own size field.
  explicit J2DMaterialFactory(const J2DMaterialBlock& block);
  // Reads only the `size` bytes at `block`.
  J2DMaterialFactory(const u8* block, u32 size);

  J2DMaterial* create(J2DMaterial* material, int index, u32 flags, J2DResReference* textures,
                      J2DResReference* fonts, JKRArchive* archive) const;

  u16 getMaterialNum() const { return mMaterialNum; }
  bool hasIndData() const { return mIndInitData != nullptr; }
  u32 countStages(int index) const;

  u8 newColorChanNum(int index) const;
  u8 newCullMode(int index) const;
  u8 newTexGenNum(int index) const;
  J2DAlphaComp newAlphaComp(int index) const;
  J2DBlend newBlend(int index) const;
  u8 newDither(int index) const;
  u8 newTevStageNum(int index) const;
  u16 newTexNo(int index, int slot) const;
  u16 newFontNo(int index) const;
  J2DTevOrder newTevOrder(int index, int stage) const;
  J2DTevStageInfo newTevStage(int index, int stage) const;
  // The swap mode record of a stage, or null for "none".
  const u8* newTevSwapMode(int index, int stage) const;
  GXColor newTevKColor(int index, int reg) const;
  J2DGXColorS10 newTevColor(int index, int reg) const;
  u8 newTevSwapModeTable(int index, int table) const;
  GXColor newMatColor(int index, int slot) const;
  J2DColorChan newColorChan(int index, int slot) const;
  J2DTexCoord newTexCoord(int index, int slot) const;
  J2DTexMtx* newTexMtx(int index, int slot) const;
  u8 newIndTexStageNum(int index) const;
  J2DIndTexMtx newIndTexMtx(int index, int slot) const;
  J2DIndTexOrder newIndTexOrder(int index, int stage) const;
  J2DIndTexCoordScale newIndTexCoordScale(int index, int stage) const;
  J2DIndTevStage newIndTevStage(int index, int stage) const;

 private:
  enum Table {
    kInitData, kMaterialID, kNameTable, kIndInitData, kCullMode, kMatColor, kColorChanNum, kColorChan,
    kTexGenNum, kTexCoord, kTexMtx, kTexNo, kFontNo, kTevOrder, kTevColor, kTevKColor, kTevStageNum,
    kTevStage, kTevSwapMode, kTevSwapModeTable, kAlphaComp, kBlend, kDither, kTableCount
  };

  void init(const u8* block, u32 size);
  // The material's record (a record of "none" entries when its index leads outside the block).
  const u8* initData(int index) const;
  // The material's indirect record, or null.
  const u8* indInitData(int index) const;
  // Entry `entry` of a value table of `stride`-byte entries, or null when absent or outside the block.
  const u8* value(Table table, u32 entry, u32 stride) const;
  const u8* value8(int index, u32 field, Table table, u32 stride) const;
  const u8* value16(int index, u32 field, Table table, u32 stride) const;

  const u8* mBlock;
  u32 mSize;
  u16 mMaterialNum;
  const u8* mTable[kTableCount];
  const u8* mIndInitData;
};
