#pragma once
// A model instance's matrices: one animation matrix per joint, the weighted envelope matrices and, per
// view, double-buffered draw, normal and bump matrices.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DJointTree;
class J3DModelData;

class J3DMtxBuffer {
 public:
  J3DMtxBuffer() { initialize(); }
  virtual ~J3DMtxBuffer() = default;

  void initialize();
  s32 create(J3DModelData* data, u32 viewNum);
  s32 createAnmMtx(J3DModelData* data);
  s32 createWeightEnvelopeMtx(J3DModelData* data);
  s32 setNoUseDrawMtx();
  s32 createDoubleDrawMtx(J3DModelData* data, u32 viewNum);
  s32 createBumpMtxArray(J3DModelData* data, u32 viewNum);

  void calcWeightEnvelopeMtx();
  void calcDrawMtx(u32 mode, const Vec& scale, const Mtx& base);
  void calcNrmMtx();
  void calcBBoardMtx();

  MtxP getAnmMtx(u16 joint) { return mAnmMtx[joint]; }
  void setAnmMtx(u16 joint, const Mtx m);
  MtxP getWeightAnmMtx(u16 envelope) { return mWeightEvlpMtx[envelope]; }
  MtxP getUserAnmMtx(u16 joint) { return mUserAnmMtx[joint]; }
  u8 getScaleFlag(u16 joint) const { return mScaleFlagArray[joint]; }
  void setScaleFlag(u16 joint, u8 flag) { mScaleFlagArray[joint] = flag; }
  u8 getEnvScaleFlag(u16 envelope) const { return mEvlpScaleFlagArray[envelope]; }
  u8* getScaleFlagArray() const { return mScaleFlagArray; }
  Mtx* getAnmMtxArray() const { return mAnmMtx; }
  Mtx* getWeightEvlpMtxArray() const { return mWeightEvlpMtx; }

  // The draw-side tables of the current view: table 1 is written and drawn.
  Mtx* getDrawMtxPtr() const { return mDrawMtx[1][mCurrentViewNo]; }
  MtxP getDrawMtx(u16 i) const { return mDrawMtx[1][mCurrentViewNo][i]; }
  Mtx33* getNrmMtxPtr() const { return mNrmMtx[1][mCurrentViewNo]; }
  Mtx33* getBumpMtxPtr(int bump) const { return mBumpMtxArr[1][bump][mCurrentViewNo]; }
  Mtx** getDrawMtxPtrPtr() const { return mDrawMtx[1]; }
  Mtx33** getNrmMtxPtrPtr() const { return mNrmMtx[1]; }
  // Exchanges the two tables of the current view.
  void swapDrawMtx();
  void swapNrmMtx();
  u32 getCurrentViewNo() const { return mCurrentViewNo; }
  void setCurrentViewNo(u32 view) { mCurrentViewNo = view; }
  u32 getViewNum() const { return mMtxNum; }
  J3DJointTree* getJointTree() const { return mJointTree; }

  J3DJointTree* mJointTree;
  u8* mScaleFlagArray;
  u8* mEvlpScaleFlagArray;
  Mtx* mAnmMtx;
  Mtx* mWeightEvlpMtx;
  Mtx** mDrawMtx[2];
  Mtx33** mNrmMtx[2];
  Mtx33*** mBumpMtxArr[2];
  u32 mMtxNum;
  u32 mCurrentViewNo;
  Mtx* mUserAnmMtx;

  static Mtx sNoUseDrawMtx;
  static Mtx33 sNoUseNrmMtx;
  static Mtx* sNoUseDrawMtxPtr;
  static Mtx33* sNoUseNrmMtxPtr;
};
