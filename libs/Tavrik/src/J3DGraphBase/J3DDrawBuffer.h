#pragma once
// Draw buffers: material packets sorted into buckets by one of six rules, drawn bucket by bucket.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DMatPacket;
class J3DPacket;

enum J3DDrawBufSortMode : u32 {
  J3DDrawBufSortMode_Mat = 0,
  J3DDrawBufSortMode_MatAnm = 1,
  J3DDrawBufSortMode_Z = 2,
  J3DDrawBufSortMode_Model = 3,
  J3DDrawBufSortMode_Invalid = 4,
  J3DDrawBufSortMode_Non = 5,
};

enum J3DDrawBufDrawMode : u32 {
  J3DDrawBufDrawMode_Head = 0,
  J3DDrawBufDrawMode_Tail = 1,
};

class J3DDrawBuffer {
 public:
  J3DDrawBuffer() { initialize(); }
  ~J3DDrawBuffer();
  J3DDrawBuffer(const J3DDrawBuffer&) = delete;
  J3DDrawBuffer& operator=(const J3DDrawBuffer&) = delete;

  void initialize();
  // Buckets for `count` packet lists (a power of two for the material rules); 4 when out of memory.
  int allocBuffer(u32 count);
  void frameInit();

  // Each returns 1 when the packet was placed in a bucket of its own, 0 when merged or refused.
  int entryMatSort(J3DMatPacket* packet);
  int entryMatAnmSort(J3DMatPacket* packet);
  int entryZSort(J3DMatPacket* packet);
  int entryModelSort(J3DMatPacket* packet);
  int entryInvalidSort(J3DMatPacket* packet);
  int entryNonSort(J3DMatPacket* packet);
  int entryImm(J3DPacket* packet, u16 bucket);

  void draw() const;
  void drawHead() const;
  void drawTail() const;

  void setSortMode(u32 mode) { mSortMode = mode; }
  u32 getSortMode() const { return mSortMode; }
  void setDrawMode(u32 mode) { mDrawMode = mode; }
  u32 getDrawMode() const { return mDrawMode; }
  void setZMtx(MtxP mtx) { mpZMtx = mtx; }
  void setCallBackPacket(J3DPacket* packet) { mpCallBackPacket = packet; }
  J3DPacket* getBucket(u32 i) const { return mpBuffer[i]; }
  u32 getBufSize() const { return mBufSize; }

  using SortFunc = int (J3DDrawBuffer::*)(J3DMatPacket*);
  using DrawFunc = void (J3DDrawBuffer::*)() const;
  static SortFunc sortFuncTable[6];
  static DrawFunc drawFuncTable[2];

  J3DPacket** mpBuffer;
  u32 mBufSize;
  u32 mDrawMode;
  u32 mSortMode;
  f32 mZNear;
  f32 mZFar;
  f32 mZRatio;
  MtxP mpZMtx;
  J3DPacket* mpCallBackPacket;

 private:
  bool hasBuckets() const { return mpBuffer != nullptr && mBufSize != 0; }
  // Clears the links of a packet and of its first shape packet before it is placed.
  static void clearLinks(J3DMatPacket* packet);
  // Hands the packet's shape packets to a packet of `bucket` that holds the same state.
  int mergeOrPush(J3DMatPacket* packet, u32 bucket, bool byAnimator);
};
