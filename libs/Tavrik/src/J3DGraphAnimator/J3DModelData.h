#pragma once
// A loaded model: joint tree, material and shape tables and vertex arrays, shared by every instance.
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DShapeTable.h"
#include "J3DGraphBase/J3DVertex.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DMaterial;
class J3DShape;
class J3DTexture;

enum J3DMdlDataFlag : u32 {
  J3DMdlDataFlag_NoUseDrawMtx = 1u << 4,
  J3DMdlDataFlag_PostTexMtx = 1u << 5,
  J3DMdlDataFlag_FastSkin = 1u << 8,
};

class J3DModelData {
 public:
  J3DModelData();
  virtual ~J3DModelData() = default;

  void clear();
  s32 newSharedDisplayList(u32 flags);
  void makeSharedDL();
  void indexToPtr();
  void simpleCalcMaterial(u16 joint, const Mtx mtx);
  void syncJ3DSysFlags() const;
  void syncJ3DSysPointers() const;
  bool needsInterpCallBack() const;

  J3DJointTree& getJointTree() { return mJointTree; }
  J3DMaterialTable& getMaterialTable() { return mMaterialTable; }
  J3DShapeTable& getShapeTable() { return mShapeTable; }
  J3DVertexData& getVertexData() { return mVertexData; }
  u16 getJointNum() const { return mJointTree.getJointNum(); }
  J3DJoint* getJointNodePointer(u16 i) const { return mJointTree.getJointNodePointer(i); }
  u16 getMaterialNum() const { return mMaterialTable.getMaterialNum(); }
  J3DMaterial* getMaterialNodePointer(u16 i) const { return mMaterialTable.getMaterialNodePointer(i); }
  u16 getShapeNum() const { return mShapeTable.getShapeNum(); }
  J3DShape* getShapeNodePointer(u16 i) const { return mShapeTable.getShapeNodePointer(i); }
  J3DTexture* getTexture() const { return mMaterialTable.getTexture(); }
  u16 getWEvlpMtxNum() const { return mJointTree.getWEvlpMtxNum(); }
  u16 getDrawMtxNum() const { return mJointTree.getDrawMtxNum(); }
  u32 getFlag() const { return mFlags; }
  bool checkFlag(u32 flag) const { return (mFlags & flag) != 0; }
  u16 checkBumpFlag() const { return mbHasBumpArray; }
  void setBumpFlag(u16 flag) { mbHasBumpArray = flag; }
  u16 checkBBoardFlag() const { return mbHasBillboard; }

  const void* mpRawData;
  u32 mFlags;
  u16 mbHasBumpArray;
  u16 mbHasBillboard;
  J3DJointTree mJointTree;
  J3DMaterialTable mMaterialTable;
  J3DShapeTable mShapeTable;
  J3DVertexData mVertexData;
};
