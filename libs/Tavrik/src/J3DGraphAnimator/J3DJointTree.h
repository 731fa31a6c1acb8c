#pragma once
// A model's skeleton: the joints, the envelope tables and the draw-matrix table.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DJoint;
class J3DMaterialTable;
class J3DMtxBuffer;
class J3DMtxCalc;
class J3DShapeTable;
class JUTNameTab;

// A hierarchy record of the model file: big-endian type and value.
struct J3DModelHierarchy {
  u16 mType;
  u16 mValue;
};

// The draw-matrix entries: joints first (flag 0), then envelopes (flag 1) in envelope order.
struct J3DDrawMtxData {
  u16 mEntryNum = 0;
  u16 mDrawFullWgtMtxNum = 0;
  u8* mDrawMtxFlag = nullptr;
  u16* mDrawMtxIndex = nullptr;  // big-endian
};

class J3DJointTree {
 public:
  J3DJointTree();
  virtual void calc(J3DMtxBuffer* buffer, const Vec& scale, const Mtx& mtx);
  virtual ~J3DJointTree() = default;

  void makeHierarchy(J3DJoint* parent, const J3DModelHierarchy** cursor, J3DMaterialTable* materials,
                     J3DShapeTable* shapes);
  void findImportantMtxIndex();

  u16 getJointNum() const { return mJointNum; }
  J3DJoint* getJointNodePointer(u16 index) const { return mJointNodePointer[index]; }
  J3DJoint* getRootNode() const { return mRootNode; }
  u16 getWEvlpMtxNum() const { return mWEvlpMtxNum; }
  u16 getDrawMtxNum() const { return mDrawMtxData.mEntryNum; }
  u16 getDrawFullWgtMtxNum() const { return mDrawMtxData.mDrawFullWgtMtxNum; }
  u8 getDrawMtxFlag(u16 i) const { return mDrawMtxData.mDrawMtxFlag[i]; }
  u16 getDrawMtxIndex(u16 i) const;
  u32 getModelDataType() const { return mModelDataType; }
  J3DDrawMtxData* getDrawMtxData() { return &mDrawMtxData; }
  void setBasicMtxCalc(J3DMtxCalc* calc) { mBasicMtxCalc = calc; }
  J3DMtxCalc* getBasicMtxCalc() const { return mBasicMtxCalc; }
  // Big-endian mix tables of the envelopes.
  u16 getWEvlpMixMtxIndex(u32 i) const;
  f32 getWEvlpMixWeight(u32 i) const;
  u8 getWEvlpMixMtxNum(u16 envelope) const { return mWEvlpMixMtxNum[envelope]; }
  // Inverse bind matrix of a joint, converted from the file's byte order.
  void getInvJointMtx(u16 joint, Mtx out) const;

  const J3DModelHierarchy* mHierarchy;
  u32 mFlags;
  u32 mModelDataType;
  J3DJoint* mRootNode;
  J3DMtxCalc* mBasicMtxCalc;
  J3DJoint** mJointNodePointer;
  u16 mJointNum;
  u16 mWEvlpMtxNum;
  u8* mWEvlpMixMtxNum;
  u16* mWEvlpMixMtxIndex;  // big-endian
  f32* mWEvlpMixWeight;    // big-endian
  Mtx* mInvJointMtx;       // big-endian
  u16* mWEvlpImportantMtxIdx;
  J3DDrawMtxData mDrawMtxData;
  JUTNameTab* mJointName;
};

// Big-endian values of the model file.
inline u16 J3DReadBE16(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return static_cast<u16>(b[0] << 8 | b[1]);
}

inline u32 J3DReadBE32(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return static_cast<u32>(b[0]) << 24 | static_cast<u32>(b[1]) << 16 | static_cast<u32>(b[2]) << 8 | b[3];
}

inline f32 J3DReadBEF32(const void* p) {
  const u32 bits = J3DReadBE32(p);
  f32 value;
  __builtin_memcpy(&value, &bits, sizeof(value));
  return value;
}
