#pragma once
// A drawable piece of geometry: its vertex descriptors and matrix groups, each a shape matrix and a
// display list.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DMaterial;
class J3DShapeDraw;
class J3DShapeMtx;

enum J3DShapeFlag : u32 {
  J3DShpFlag_Hidden = 1u << 0,
  J3DShpFlag_SkinPosCpu = 1u << 2,
  J3DShpFlag_SkinNrmCpu = 1u << 3,
  J3DShpFlag_NoNrm = 0x100,
  J3DShpFlag_NoMtx = 0x200,
};

class J3DShape {
 public:
  J3DShape() = default;
  virtual ~J3DShape() = default;

  // Rebuilds the vertex command list from the descriptors.
  void makeVcdVatCmd() {}
  void calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump);
  u32 countBumpMtxNum() const;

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
  void setBumpMtxOffset(u32 offset) { mBumpMtxOffset = offset; }
  u32 getBumpMtxOffset() const { return mBumpMtxOffset; }

  J3DMaterial* mMaterial = nullptr;
  u16 mIndex = 0xFFFF;
  u16 mMtxGroupNum = 0;
  u32 mFlags = 0;
  GXVtxDescList* mVtxDesc = nullptr;
  J3DShapeMtx** mShapeMtx = nullptr;
  J3DShapeDraw** mShapeDraw = nullptr;
  u32 mBumpMtxOffset = 0;
};
