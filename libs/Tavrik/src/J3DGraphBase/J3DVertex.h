#pragma once
// Vertex arrays of a model data, and the per-instance vertex buffer that deformers and CPU skinning
// write into.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DVertexData {
 public:
  J3DVertexData();

  void* getVtxPosArray() const { return mVtxPosArray; }
  void* getVtxNrmArray() const { return mVtxNrmArray; }
  void* getVtxNBTArray() const { return mVtxNBTArray; }
  void* getVtxColorArray(int i) const { return mVtxColorArray[i]; }
  void* getVtxTexCoordArray(int i) const { return mVtxTexCoordArray[i]; }
  u32 getVtxNum() const { return mVtxNum; }
  u32 getNrmNum() const { return mNrmNum; }
  u32 getColNum() const { return mColNum; }
  u32 getVtxPosType() const { return mVtxPosType; }
  u32 getVtxNrmType() const { return mVtxNrmType; }
  GXVtxAttrFmtList* getVtxAttrFmtList() const { return mVtxAttrFmtList; }

  u32 mVtxNum;
  u32 mNrmNum;
  u32 mColNum;
  u32 mTexCoordNum;
  u32 mPacketNum;
  GXVtxAttrFmtList* mVtxAttrFmtList;
  void* mVtxPosArray;
  void* mVtxNrmArray;
  void* mVtxNBTArray;
  void* mVtxColorArray[2];
  void* mVtxTexCoordArray[8];
  u8 mVtxPosFrac;
  u32 mVtxPosType;
  u8 mVtxNrmFrac;
  u32 mVtxNrmType;
  u8 mInfoRead;
  u32 mElementSize[12];  // GX_VA_POS .. GX_VA_TEX7
  u32 mElementCount[12];
};

class J3DVertexBuffer {
 public:
  J3DVertexBuffer() { init(); }
  ~J3DVertexBuffer();

  void init();
  void setVertexData(J3DVertexData* data);
  // Publishes the arrays to draw this frame to the global state.
  void setArray() const;
  s32 copyLocalVtxPosArray(u32 flags);
  s32 copyLocalVtxNrmArray(u32 flags);
  // Flag bit 1 keeps the data's positions, bit 2 its normals; on failure nothing changes.
  s32 copyLocalVtxArray(u32 flags);
  s32 allocTransformedVtxPosArray();
  s32 allocTransformedVtxNrmArray();
  // Exchanges the two arrays of a kind.
  void swapVtxPosArrayPointer();
  void swapVtxNrmArrayPointer();
  void swapVtxColArrayPointer();
  void swapTransformedVtxPos();
  void swapTransformedVtxNrm();
  void frameInit() {
    mCurrentVtxPos = mVtxPosArray[0];
    mCurrentVtxNrm = mVtxNrmArray[0];
    mCurrentVtxCol = mVtxColArray[0];
  }

  J3DVertexData* getVertexData() const { return mVtxData; }

  J3DVertexData* mVtxData;
  void* mVtxPosArray[2];
  void* mVtxNrmArray[2];
  void* mVtxColArray[2];
  void* mTransformedVtxPosArray[2];
  void* mTransformedVtxNrmArray[2];
  void* mCurrentVtxPos;
  void* mCurrentVtxNrm;
  void* mCurrentVtxCol;
};
