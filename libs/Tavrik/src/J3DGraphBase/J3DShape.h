#pragma once
// A drawable piece of geometry: its vertex descriptors and matrix groups, each a shape matrix and a
// display list.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DMaterial;
class J3DShapeDraw;
class J3DShapeMtx;

class J3DVertexData;
struct J3DDrawMtxData;

enum J3DShapeFlag : u32 {
  J3DShpFlag_Hidden = 1u << 0,
  J3DShpFlag_SkinPosCpu = 1u << 2,
  J3DShpFlag_SkinNrmCpu = 1u << 3,
  J3DShpFlag_NoNrm = 0x100,
  J3DShpFlag_NoMtx = 0x200,
};

// Size of a shape's vertex command list.
inline constexpr u32 kJ3DVcdVatCmdSize = 384;

// The matrix-index register words, kept in the big-endian form they are sent in.
class J3DCurrentMtx {
 public:
  J3DCurrentMtx() { setWords(0x3CF3CF00, 0x00F3CF3C); }
  void setWords(u32 a, u32 b);
  u32 getMtxIdxRegA() const;
  u32 getMtxIdxRegB() const;
  // CP 0x30 and 0x40, then the XF matrix-index pair.
  void load() const;

  u8 mMtxIdxRegA[4];
  u8 mMtxIdxRegB[4];
};

// The host array-base command for `attr` with its full address and size.
void J3DLoadArrayBasePtr(GXAttr attr, const void* data, u32 size);
void J3DLoadCPCmd(u8 reg, u32 value);

class J3DShape {
 public:
  J3DShape() { initialize(); }
  virtual ~J3DShape() = default;
  virtual void draw() const;
  virtual void drawFast() const;
  virtual void simpleDraw() const;
  virtual void simpleDrawCache() const;

  void initialize();
  // Rebuilds the vertex command list from the descriptors (nothing without a list, vertex data or formats).
  void makeVcdVatCmd();
  void makeVtxArrayCmd();
  bool isSameVcdVatCmd(const J3DShape* other) const;
  void loadVtxArray() const;
  void loadCurrentMtx() const { mCurrentMtx.load(); }
  void loadPreDrawSetting() const;
  void setArrayAndBindPipeline() const;
  void calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump);
  u32 countBumpMtxNum() const;
  void addTexMtxIndexInVcd(GXAttr attr);
  void addTexMtxIndexInDL(GXAttr attr, u32 value);

  J3DMaterial* getMaterial() const { return mMaterial; }
  void setMaterial(J3DMaterial* material) { mMaterial = material; }
  u16 getMtxGroupNum() const { return mMtxGroupNum; }
  J3DShapeMtx* getShapeMtx(u16 i) const { return mShapeMtx[i]; }
  J3DShapeDraw* getShapeDraw(u16 i) const { return mShapeDraw[i]; }
  GXVtxDescList* getVtxDesc() const { return mVtxDesc; }
  void setVtxDesc(GXVtxDescList* desc) { mVtxDesc = desc; }
  void onFlag(u32 flag) { mFlags |= flag; }
  void offFlag(u32 flag) { mFlags &= ~flag; }
  bool checkFlag(u32 flag) const { return (mFlags & flag) != 0; }
  u32 getFlags() const { return mFlags; }
  void show() { offFlag(J3DShpFlag_Hidden); }
  void hide() { onFlag(J3DShpFlag_Hidden); }
  void setBumpMtxOffset(u32 offset) { mBumpMtxOffset = offset; }
  u32 getBumpMtxOffset() const { return mBumpMtxOffset; }
  void setVertexDataPointer(J3DVertexData* data) { mVertexData = data; }
  void setDrawMtxDataPointer(J3DDrawMtxData* data) { mDrawMtxData = data; }
  void setScaleFlagArray(u8* flags) { mScaleFlagArray = flags; }
  void setDrawMtx(Mtx** mtx) { mDrawMtx = mtx; }
  void setNrmMtx(Mtx33** mtx) { mNrmMtx = mtx; }
  void setCurrentViewNoPtr(u32* view) { mCurrentViewNo = view; }
  u8* getVcdVatCmd() const { return mVcdVatCmd; }
  void setVcdVatCmd(u8* cmd) { mVcdVatCmd = cmd; }
  bool hasPNMTXIdx() const { return mHasPNMTXIdx; }
  bool hasNBT() const { return mHasNBT; }

  J3DMaterial* mMaterial;
  u16 mIndex;
  u16 mMtxGroupNum;
  u32 mFlags;
  f32 mRadius;
  Vec mMin;
  Vec mMax;
  u8* mVcdVatCmd = nullptr;
  GXVtxDescList* mVtxDesc;
  bool mHasNBT;
  J3DShapeMtx** mShapeMtx;
  J3DShapeDraw** mShapeDraw;
  J3DCurrentMtx mCurrentMtx;
  bool mHasPNMTXIdx;
  J3DVertexData* mVertexData;
  J3DDrawMtxData* mDrawMtxData;
  u8* mScaleFlagArray;
  Mtx** mDrawMtx;
  Mtx33** mNrmMtx;
  u32* mCurrentViewNo;
  u32 mBumpMtxOffset;

  static const u8* sOldVcdVatCmd;
  static bool sEnvelopeFlag;
};
