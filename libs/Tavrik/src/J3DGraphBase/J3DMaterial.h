#pragma once
// A material of a model: its blocks of GX state and the display lists they are written into.
#include "J3DGraphBase/J3DMatBlock.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDisplayListObj;
class J3DJoint;
class J3DMaterial;
class J3DShape;

// Per-frame animation of a material's colours, textures and matrices.
class J3DMaterialAnm {
 public:
  virtual ~J3DMaterialAnm() = default;
  virtual void calc(J3DMaterial*) const {}
};

class J3DMaterial {
 public:
  J3DMaterial() = default;
  virtual ~J3DMaterial() = default;
  // Computes texture matrices and the like for the joint matrix `mtx`.
  virtual void calc(const Mtx) {}
  virtual void calcDiffTexMtx(const Mtx) {}
  virtual void makeDisplayList() {}
  virtual void makeSharedDisplayList() {}
  virtual void diff(u32) {}

  u32 countDLSize() const { return 0x20; }
  s32 newSharedDisplayList(u32 size);
  s32 newSingleSharedDisplayList(u32 size);
  bool needsInterpCallBack() const { return false; }

  J3DMaterial* getNext() const { return mNext; }
  void setNext(J3DMaterial* next) { mNext = next; }
  J3DShape* getShape() const { return mShape; }
  void setShape(J3DShape* shape) { mShape = shape; }
  J3DJoint* getJoint() const { return mJoint; }
  void setJoint(J3DJoint* joint) { mJoint = joint; }
  J3DTexGenBlock* getTexGenBlock() const { return mTexGenBlock; }
  J3DTevBlock* getTevBlock() const { return mTevBlock; }
  J3DMaterialAnm* getMaterialAnm() const { return mMaterialAnm; }
  void setMaterialAnm(J3DMaterialAnm* anm) { mMaterialAnm = anm; }
  J3DDisplayListObj* getSharedDisplayListObj() const { return mSharedDLObj; }
  J3DNBTScale* getNBTScale() const { return mTexGenBlock != nullptr ? mTexGenBlock->getNBTScale() : nullptr; }
  u16 getIndex() const { return mIndex; }

  J3DMaterial* mNext = nullptr;
  J3DShape* mShape = nullptr;
  J3DJoint* mJoint = nullptr;
  u32 mMaterialMode = 1;
  u16 mIndex = 0xFFFF;
  u32 mSortKey = 0;
  J3DTexGenBlock* mTexGenBlock = nullptr;
  J3DTevBlock* mTevBlock = nullptr;
  J3DMaterialAnm* mMaterialAnm = nullptr;
  J3DDisplayListObj* mSharedDLObj = nullptr;
};
