#pragma once
// The model file loader: "J3D2" model files become model data, read in place. Every load checks the
// whole image against its size before anything is converted or made; a refused file gives one log line
// and null. A loaded image carries a mark in its header so that a second load of it converts nothing.
#include "narwick/types.h"

class J3DMaterialTable;
class J3DModelData;

class J3DModelLoaderDataBase {
 public:
  // Files of type "bmd3" and "bmd2". Without a size the header's file size bounds the reads.
  static J3DModelData* load(const void* image, u32 flags);
  static J3DModelData* load(const void* image, u32 size, u32 flags);
  // Files of type "bdl3" and "bdl4", whose materials come with display lists.
  static J3DModelData* loadBinaryDisplayList(const void* image, u32 flags);
  static J3DModelData* loadBinaryDisplayList(const void* image, u32 size, u32 flags);
};

class J3DModelLoader {
 public:
  J3DModelLoader() = default;
  virtual ~J3DModelLoader() = default;
  virtual J3DModelData* load(const void* image, u32 size, u32 flags);
  virtual J3DMaterialTable* loadMaterialTable(const void* image, u32 size);
  virtual J3DModelData* loadBinaryDisplayList(const void* image, u32 size, u32 flags);
  virtual u16 countMaterialNum(const void* image, u32 size);
  // Bytes a load would allocate (our own objects' sizes; nobody in the game asks); 0 for a refused file.
  virtual u32 calcLoadSize(const void* image, u32 size, u32 flags);
  virtual u32 calcLoadMaterialTableSize(const void* image, u32 size);
  virtual u32 calcLoadBinaryDisplayListSize(const void* image, u32 size, u32 flags);

  // Bytes a joint block makes: 128 per joint and 16 for a name table.
  static u32 calcSizeJoint(const void* block);

  // Whether the image was converted by an earlier load.
  static bool isConverted(const void* image);

 protected:
  // Which material blocks a loader reads.
  virtual bool readsMat2() const { return false; }
  virtual bool readsMat3() const { return false; }

 private:
  J3DModelData* loadModel(const void* image, u32 size, u32 flags, bool binary);
  bool readBlocks(const u8* image, u32 size, u32 flags, bool binary, bool converted);
  // Materials of a MAT3/MAT4 block, or of a MAT2 block (`old`), into the current material table.
  void readMaterial(const u8* block, u32 flags, bool old);
  void readPatchedMaterial(const u8* block, u32 flags);
  void readMaterialDL(const u8* block);
  u32 calcSizeOf(const void* image, u32 size, u32 flags, bool binary);
  static u32 calcSizeMaterialBlock(const u8* block, u32 flags);

  J3DModelData* mpModelData = nullptr;
  J3DMaterialTable* mpMaterialTable = nullptr;
  const u8* mpShapeBlock = nullptr;
  const u8* mpMaterialBlock = nullptr;
};

// Files with MAT3 and MAT4 blocks.
class J3DModelLoader_v26 : public J3DModelLoader {
 protected:
  bool readsMat3() const override { return true; }
};

// Files with MAT2 blocks.
class J3DModelLoader_v21 : public J3DModelLoader {
 protected:
  bool readsMat2() const override { return true; }
};
