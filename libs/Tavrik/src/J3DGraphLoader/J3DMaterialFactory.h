#pragma once
// Materials from the material blocks of a model file: MAT3 and MAT4 (normal and patched materials),
// MDL3 (locked materials over prebuilt display lists) and MAT2 (J3DMaterialFactory_v21).
#include "narwick/types.h"

class J3DMaterial;

// Where a block version keeps its tables and an entry its fields.
struct J3DMaterialLayout;

class J3DMaterialFactory {
 public:
  enum MaterialType { MATERIAL_TYPE_NORMAL = 0, MATERIAL_TYPE_LOCKED = 1, MATERIAL_TYPE_PATCHED = 2 };

  // A MAT3 or MAT4 block (an MDL3 block with the second form). Every index of every entry is checked
  // against its table first; a refused block builds nothing.
  explicit J3DMaterialFactory(const void* block);
  J3DMaterialFactory(const void* block, int mdl3);
  bool isValid() const { return mValid; }
  u16 getMaterialNum() const { return mMaterialNum; }

  // Index-table entries greater than every entry before them.
  u16 countUniqueMaterials() const;
  u32 countTexGens(int index) const;
  // The larger of the entry's TEV stage count and its texture numbers in use.
  u32 countStages(int index) const;

  J3DMaterial* create(J3DMaterial* material, MaterialType type, int index, u32 flags) const;
  J3DMaterial* createNormalMaterial(J3DMaterial* material, int index, u32 flags) const;
  J3DMaterial* createPatchedMaterial(J3DMaterial* material, int index, u32 flags) const;
  J3DMaterial* createLockedMaterial(J3DMaterial* material, int index, u32 flags) const;
  // The matrix-index words from the matrices of the material's texture generators.
  void modifyPatchedCurrentMtx(J3DMaterial* material, int index) const;

  u32 calcSize(J3DMaterial* material, MaterialType type, int index, u32 flags) const;
  u32 calcSizeNormalMaterial(J3DMaterial* material, int index, u32 flags) const;
  u32 calcSizePatchedMaterial(J3DMaterial* material, int index, u32 flags) const;
  u32 calcSizeLockedMaterial(J3DMaterial* material, int index, u32 flags) const;

  const u8* getMaterialName() const { return mMaterialName; }
  const u8* getMaterialMode() const { return mMaterialMode; }

 protected:
  J3DMaterialFactory() = default;
  void init(const void* block, const J3DMaterialLayout& layout);
  // The entry material `index` uses.
  const u8* entry(int index) const;
  // The record index `k` of `entry` names in table `table`; null for "none" (0xFF / 0xFFFF).
  const u8* value(const u8* entry, u32 table, u32 k) const;
  bool check() const;
  bool hasIndirect() const { return mIndInitData != nullptr; }
  void buildNormal(J3DMaterial* material, int index, u32 flags) const;

  const J3DMaterialLayout* mLayout = nullptr;
  const u8* mBlock = nullptr;
  u16 mMaterialNum = 0;
  u16 mEntryNum = 0;
  const u8* mMaterialInitData = nullptr;
  const u8* mMaterialID = nullptr;
  const u8* mMaterialName = nullptr;
  const u8* mIndInitData = nullptr;
  // Start and record count of every value table.
  const u8* mTable[24] = {};
  u32 mTableNum[24] = {};
  // MDL3 tables.
  const u8* mDisplayListInit = nullptr;
  const u8* mPatchingInfo = nullptr;
  const u8* mCurrentMtxInfo = nullptr;
  const u8* mMaterialMode = nullptr;
  bool mMdl3 = false;
  bool mValid = false;
};

// MAT2 blocks: the MAT3 records without ambient colours, indirect records or polygon offsets.
class J3DMaterialFactory_v21 : public J3DMaterialFactory {
 public:
  explicit J3DMaterialFactory_v21(const void* block);
  u16 countUniqueMaterials() const { return mMaterialNum; }
  J3DMaterial* create(J3DMaterial* material, int index, u32 flags) const;
  u32 calcSize(J3DMaterial* material, int index, u32 flags) const;
};
