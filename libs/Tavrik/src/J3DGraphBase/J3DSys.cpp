// The model engine's global state.
#include "J3DGraphBase/J3DSys.h"

#include <cstring>

#include "J3DGraphBase/J3DFrameInterp.h"
#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DTevs.h"
#include "narwick/gx.h"
#include "narwick/sdk_stubs.h"

J3DSys j3dSys;
u32 j3dDefaultViewNo = 0;

Mtx J3DSys::mCurrentMtx;
Vec J3DSys::mCurrentS;
Vec J3DSys::mParentS;
J3DTexCoordScaleInfo J3DSys::sTexCoordScaleTable[8];

J3DSys::J3DSys() {
  makeTexCoordTable();
  makeTevSwapTable();
  makeAlphaCmpTable();
  makeZModeTable();
  C_MTXIdentity(mViewMtx);
  mCurrentMtxCalc = nullptr;
  mFlags = 0;
  mModel = nullptr;
  mMatPacket = nullptr;
  mShapePacket = nullptr;
  mShape = nullptr;
  mDrawBuffer[0] = nullptr;
  mDrawBuffer[1] = nullptr;
  mDrawMode = 1;
  mMaterialMode = 0;
  mTexture = nullptr;
  mTexCacheRegionNum = 0;
  std::memset(mTexCacheRegion, 0, sizeof(mTexCacheRegion));
  mModelDrawMtx = nullptr;
  mModelNrmMtx = nullptr;
  mVtxPos = nullptr;
  mVtxNrm = nullptr;
  mVtxCol = nullptr;
  mVtxPosNum = 0;
  mVtxNrmNum = 0;
  mVtxColNum = 0;
  mNBTScale = nullptr;
  for (J3DTexCoordScaleInfo& entry : sTexCoordScaleTable) {
    entry = {1, 1, 0, 0};
  }
}

void J3DSys::setViewMtx(const Mtx m) {
  Mtx blended;
  if (vesk::interp::lookup_replacement(m, blended)) {
    C_MTXCopy(blended, mViewMtx);
  } else {
    C_MTXCopy(m, mViewMtx);
  }
}

void J3DSys::loadPosMtxIndx(int slot, u16 index) const {
  GXCmd1u8(0x20);
  GXCmd1u16(index);
  GXCmd1u16(static_cast<u16>(0xB000 | slot * 12));
}

void J3DSys::loadNrmMtxIndx(int slot, u16 index) const {
  GXCmd1u8(0x28);
  GXCmd1u16(index);
  GXCmd1u16(static_cast<u16>(0x8000 | (0x400 + slot * 9)));
}

void J3DSys::setTexCacheRegion(u32 code) {
  static constexpr u32 kRegionCount[4] = {8, 4, 1, 0};
  static constexpr u32 kRegionStep[3] = {0x8000, 0x20000, 0x80000};
  code &= 3;
  mTexCacheRegionNum = kRegionCount[code];
  if (code == 3) {
    return;
  }
  for (u32 i = 0; i < mTexCacheRegionNum; ++i) {
    u32 even = i * kRegionStep[code];
    u32 odd = even + 0x80000;
    if (checkFlag(J3DSysFlag_TexCacheSwap) && (i & 1) != 0) {
      const u32 swapped = even;
      even = odd;
      odd = swapped;
    }
    GXInitTexCacheRegion(mTexCacheRegion[i], 0, even, code, odd, code);
    J3DFifoLoadTexCached(i, even, code, odd, code);
  }
}
