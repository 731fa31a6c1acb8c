#pragma once
// The material table of a model data: materials, their names and the texture table.
#include "narwick/types.h"

class J3DMaterial;
class J3DTexture;
class JUTNameTab;

class J3DMaterialTable {
 public:
  J3DMaterialTable() = default;
  virtual ~J3DMaterialTable() = default;

  u16 getMaterialNum() const { return mMaterialNum; }
  J3DMaterial* getMaterialNodePointer(u16 index) const { return mMaterialNodePointer[index]; }
  J3DTexture* getTexture() const { return mTexture; }

  u16 mMaterialNum = 0;
  u16 mUniqueMatNum = 0;
  J3DMaterial** mMaterialNodePointer = nullptr;
  JUTNameTab* mMaterialName = nullptr;
  J3DTexture* mTexture = nullptr;
  JUTNameTab* mTextureName = nullptr;
};
