#pragma once
// The shape table of a model data.
#include "narwick/types.h"

class J3DShape;

class J3DShapeTable {
 public:
  J3DShapeTable() = default;
  virtual ~J3DShapeTable() = default;

  u16 getShapeNum() const { return mShapeNum; }
  J3DShape* getShapeNodePointer(u16 index) const { return mShapeNodePointer[index]; }

  u16 mShapeNum = 0;
  J3DShape** mShapeNodePointer = nullptr;
};
