#pragma once
// Skinning on the CPU: positions and normals transformed by the matrices of their draw-matrix entries,
// or, for models prepared for it, by per-joint weight lists; and vertex-colour animation.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DAnmVtxColor;
class J3DModel;
class J3DModelData;
class J3DMtxBuffer;
class J3DVertexBuffer;

// The vertices one joint moves, with their weights.
class J3DSkinNList {
 public:
  // dst[index] += weight x (m x src[index]) for each position entry; the normal form without translation.
  void calcSkin_VtxPosF32(const Mtx m, const void* src, void* dst) const;
  void calcSkin_VtxNrmF32(const Mtx m, const void* src, void* dst) const;

  u16* mpPosIdx = nullptr;
  u16* mpNrmIdx = nullptr;
  f32* mpPosWeight = nullptr;
  f32* mpNrmWeight = nullptr;
  u16 mPosNum = 0;
  u16 mNrmNum = 0;
};

class J3DSkinDeform {
 public:
  J3DSkinDeform() = default;
  virtual void deform(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices);
  virtual ~J3DSkinDeform() = default;

  s32 initMtxIndexArray(J3DModelData* data);
  void changeFastSkinDL(J3DModelData* data);
  void transformVtxPosNrm(J3DModelData* data);
  s32 initSkinInfo(J3DModelData* data);
  void calcAnmInvJointMtx(J3DMtxBuffer* matrices);
  void calcNrmMtx(J3DMtxBuffer* matrices);
  void deform(J3DModel* model);
  void deformVtxPos_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const;
  void deformVtxPos_S16(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const;
  void deformVtxNrm_F32(J3DVertexBuffer* vertices) const;
  void deformVtxNrm_S16(J3DVertexBuffer* vertices) const;
  void deformFastVtxPos_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const;
  void deformFastVtxNrm_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const;

  void onFlag(u32 flag) { mFlags |= flag; }
  void offFlag(u32 flag) { mFlags &= ~flag; }
  bool checkFlag(u32 flag) const { return (mFlags & flag) != 0; }

  u16* mPosUseMtx = nullptr;
  u16* mNrmUseMtx = nullptr;
  Mtx* mSkinMtx = nullptr;
  Mtx33* mNrmMtx = nullptr;
  u32 mFlags = 3;  // bit 1 positions, bit 0 normals
  u8 mComplete = 1;
  u8 mConverted = 0;
  J3DSkinNList* mSkinNList = nullptr;
  J3DModelData* mModelData = nullptr;

  static u16* sWorkArea_WEvlpMixMtx[1024];
  static f32* sWorkArea_WEvlpMixWeight[1024];
  static u16 sWorkArea_MtxReg[1024];
};

class J3DVtxColorCalc {
 public:
  virtual void calc(J3DVertexBuffer* vertices);
  virtual ~J3DVtxColorCalc() = default;
  void calc(J3DModel* model);

  u32 mFlags = 0;  // bit 0 enabled
  J3DAnmVtxColor* mpVtxColor = nullptr;
};
