#pragma once
// The model engine's global state: the view matrix, the objects being processed, the draw buffers, the
// current vertex arrays and the GX state the engine assumes before any material is loaded.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDrawBuffer;
class J3DMatPacket;
class J3DModel;
class J3DMtxCalc;
class J3DShape;
class J3DShapePacket;
class J3DTexture;

// Results of the model engine's creating operations.
enum J3DError : s32 {
  J3DErrType_Success = 0,
  J3DErrType_OutOfMemory = 4,
  J3DErrType_NoSkinDeform = 5,
  J3DErrType_WrongVtxFormat = 6,
};

enum J3DSysFlag : u32 {
  J3DSysFlag_MaterialLoad = 1u << 1,
  J3DSysFlag_SkinPosCpu = 1u << 2,
  J3DSysFlag_SkinNrmCpu = 1u << 3,
  J3DSysFlag_PostTexMtx = 1u << 30,
  J3DSysFlag_TexCacheSwap = 1u << 31,
};

struct J3DSys {
  J3DSys();

  void setViewMtx(const Mtx m);
  MtxP getViewMtx() { return mViewMtx; }

  // Loads position (normal) matrix `index` of the bound matrix array into matrix memory slot `slot`.
  void loadPosMtxIndx(int slot, u16 index) const;
  void loadNrmMtxIndx(int slot, u16 index) const;

  // Cache size code 0-3: 32 KiB, 128 KiB, 512 KiB or no texture-cache regions.
  void setTexCacheRegion(u32 code);

  // The GX state the engine assumes before any material is loaded.
  void drawInit();
  // Puts back plain GX defaults after the engine drew, for other drawing.
  void reinitGX();
  void reinitGenMode();
  void reinitLighting();
  void reinitTransform();
  void reinitTexture();
  void reinitTevStages();
  void reinitIndStages();
  void reinitPixelProc();

  void onFlag(u32 flag) { mFlags |= flag; }
  void offFlag(u32 flag) { mFlags &= ~flag; }
  bool checkFlag(u32 flag) const { return (mFlags & flag) != 0; }

  void setDrawBuffer(J3DDrawBuffer* buffer, int type) { mDrawBuffer[type] = buffer; }
  J3DDrawBuffer* getDrawBuffer(int type) const { return mDrawBuffer[type]; }
  void setTexture(J3DTexture* texture) { mTexture = texture; }
  J3DTexture* getTexture() const { return mTexture; }
  void setNBTScale(Vec* scale) { mNBTScale = scale; }
  Vec* getNBTScale() const { return mNBTScale; }

  Mtx mViewMtx;
  J3DMtxCalc* mCurrentMtxCalc;
  u32 mFlags;
  J3DModel* mModel;
  J3DMatPacket* mMatPacket;
  J3DShapePacket* mShapePacket;
  J3DShape* mShape;
  J3DDrawBuffer* mDrawBuffer[2];
  u32 mDrawMode;
  u32 mMaterialMode;
  J3DTexture* mTexture;
  u32 mTexCacheRegionNum;
  u32 mTexCacheRegion[8][4];  // the GX texture-region objects
  Mtx* mModelDrawMtx;
  Mtx33* mModelNrmMtx;
  void* mVtxPos;
  void* mVtxNrm;
  void* mVtxCol;
  u32 mVtxPosNum;
  u32 mVtxNrmNum;
  u32 mVtxColNum;
  Vec* mNBTScale;

  static Mtx mCurrentMtx;
  static Vec mCurrentS;
  static Vec mParentS;
  static J3DTexCoordScaleInfo sTexCoordScaleTable[8];
};

extern J3DSys j3dSys;
extern u32 j3dDefaultViewNo;
