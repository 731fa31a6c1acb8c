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

namespace j3d_sys {

constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kClear = {0, 0, 0, 0};
constexpr f32 kIndMtx[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
constexpr u32 kSwapTables[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};

GXTevStageID stage_id(u32 i) { return static_cast<GXTevStageID>(i); }

// Texture generator i: 2x4 matrix from texture coordinate i, identity matrix, identity post-transform.
void texgens_default() {
  for (u32 i = 0; i < 8; ++i) {
    GXSetTexCoordGen2(i, 1, 4 + i, 60, 0, 125);
  }
}

void tev_orders_null() {
  for (u32 i = 0; i < 16; ++i) {
    GXSetTevOrder(stage_id(i), static_cast<GXTexCoordID>(0xFF), static_cast<GXTexMapID>(0xFF),
                  static_cast<GXChannelID>(0xFF));
  }
}

void ind_mtx_default() {
  for (u32 m = 1; m <= 3; ++m) {
    GXSetIndTexMtx(static_cast<GXIndTexMtxID>(m), kIndMtx, 1);
  }
}

// Every stage passes the rasterised colour and alpha into the previous register.
void tev_stage_pass(u32 i) {
  const GXTevStageID stage = stage_id(i);
  GXSetTevColorIn(stage, static_cast<GXTevColorArg>(10), static_cast<GXTevColorArg>(15),
                  static_cast<GXTevColorArg>(15), static_cast<GXTevColorArg>(15));
  GXSetTevColorOp(stage, 0, 0, 0, 1, static_cast<GXTevRegID>(0));
  GXSetTevAlphaIn(stage, static_cast<GXTevAlphaArg>(5), static_cast<GXTevAlphaArg>(7),
                  static_cast<GXTevAlphaArg>(7), static_cast<GXTevAlphaArg>(7));
  GXSetTevAlphaOp(stage, 0, 0, 0, 1, static_cast<GXTevRegID>(0));
}

void swap_tables_default() {
  for (u32 t = 0; t < 4; ++t) {
    GXSetTevSwapModeTable(t, kSwapTables[t][0], kSwapTables[t][1], kSwapTables[t][2], kSwapTables[t][3]);
  }
}

void alpha_compare_always() {
  GXSetAlphaCompare(static_cast<GXCompare>(7), 0, static_cast<GXAlphaOp>(0), static_cast<GXCompare>(7), 0);
}

// The 4x4 texture of zero bytes that fills every map; made on first use, released at exit.
struct EmptyTexture {
  EmptyTexture() {
    GXInitTexObj(&obj, texels, 4, 4, static_cast<GXTexFmt>(3), static_cast<GXTexWrapMode>(0),
                 static_cast<GXTexWrapMode>(0), 0);
  }
  ~EmptyTexture() { GXDestroyTexObj(&obj); }
  EmptyTexture(const EmptyTexture&) = delete;
  EmptyTexture& operator=(const EmptyTexture&) = delete;

  alignas(32) u8 texels[32] = {};
  GXTexObj obj{};
};

}  // namespace j3d_sys

void J3DSys::drawInit() {
  GXInvalidateVtxCache();
  GXSetCurrentMtx(0);
  GXSetCullMode(static_cast<GXCullMode>(2));
  GXSetCoPlanar(0);
  GXSetClipMode(0);
  GXSetColorUpdate(1);
  GXSetDither(1);
  GXSetBlendMode(static_cast<GXBlendMode>(1), static_cast<GXBlendFactor>(4), static_cast<GXBlendFactor>(5),
                 static_cast<GXLogicOp>(5));
  j3d_sys::alpha_compare_always();
  GXSetZMode(1, static_cast<GXCompare>(3), 1);
  GXSetZCompLoc(1);

  GXSetVtxAttrFmt(0, GX_VA_POS, static_cast<GXCompCnt>(1), static_cast<GXCompType>(4), 0);
  GXSetVtxAttrFmt(0, GX_VA_NRM, static_cast<GXCompCnt>(0), static_cast<GXCompType>(4), 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, static_cast<GXCompCnt>(1), static_cast<GXCompType>(5), 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR1, static_cast<GXCompCnt>(1), static_cast<GXCompType>(5), 0);
  for (u32 i = 0; i < 8; ++i) {
    GXSetVtxAttrFmt(0, static_cast<GXAttr>(GX_VA_TEX0 + i), static_cast<GXCompCnt>(1), static_cast<GXCompType>(3),
                    7);
  }

  GXSetNumIndStages(0);
  reinitTexture();
  j3d_sys::tev_orders_null();

  for (u32 i = 0; i < 10; ++i) {
    GXLoadTexMtxImm(j3dDefaultMtx, 30 + 3 * i, 0);
  }
  j3d_sys::ind_mtx_default();

  GXSetChanMatColor(static_cast<GXChannelID>(4), j3d_sys::kWhite);
  GXSetChanMatColor(static_cast<GXChannelID>(5), j3d_sys::kWhite);
  GXSetNumChans(1);
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  GXSetChanCtrl(static_cast<GXChannelID>(4), 0, 0, 0, 0, 2, 2);
  GXSetChanCtrl(static_cast<GXChannelID>(5), 0, 0, 0, 0, 2, 2);

  j3d_sys::texgens_default();

  for (u32 s = 0; s < 4; ++s) {
    GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(s), static_cast<GXIndTexScale>(0),
                          static_cast<GXIndTexScale>(0));
  }
  for (u32 k = 0; k < 4; ++k) {
    GXSetTevKColor(static_cast<GXTevKColorID>(k), j3d_sys::kWhite);
  }
  for (u32 r = 0; r < 4; ++r) {
    GXSetTevColorS10(static_cast<GXTevRegID>(r), j3dDefaultTevColor);
  }

  for (u32 i = 0; i < 16; ++i) {
    j3d_sys::tev_stage_pass(i);
    GXSetTevSwapMode(j3d_sys::stage_id(i), 0, 0);
  }
  j3d_sys::swap_tables_default();
  for (u32 i = 0; i < 16; ++i) {
    GXSetTevDirect(j3d_sys::stage_id(i));
  }

  setTexCacheRegion(0);
}

void J3DSys::reinitGX() {
  reinitGenMode();
  reinitLighting();
  reinitTransform();
  reinitTexture();
  reinitTevStages();
  reinitIndStages();
  reinitPixelProc();
  GXFlush();
}

void J3DSys::reinitGenMode() {
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  GXSetNumIndStages(0);
  GXSetCullMode(static_cast<GXCullMode>(2));
  GXSetCoPlanar(0);
}

void J3DSys::reinitLighting() {
  GXSetChanCtrl(static_cast<GXChannelID>(4), 0, 0, 1, 0, 0, 2);
  GXSetChanCtrl(static_cast<GXChannelID>(5), 0, 0, 1, 0, 0, 2);
  GXSetChanAmbColor(static_cast<GXChannelID>(4), j3d_sys::kClear);
  GXSetChanAmbColor(static_cast<GXChannelID>(5), j3d_sys::kClear);
  GXSetChanMatColor(static_cast<GXChannelID>(4), j3d_sys::kWhite);
  GXSetChanMatColor(static_cast<GXChannelID>(5), j3d_sys::kWhite);
}

void J3DSys::reinitTransform() {
  GXSetCurrentMtx(0);
  j3d_sys::texgens_default();
}

void J3DSys::reinitTexture() {
  static j3d_sys::EmptyTexture empty;
  for (u32 map = 0; map < 8; ++map) {
    GXLoadTexObj(&empty.obj, static_cast<GXTexMapID>(map));
  }
}

void J3DSys::reinitTevStages() {
  j3d_sys::tev_orders_null();
  for (u32 r = 1; r <= 3; ++r) {
    GXSetTevColor(static_cast<GXTevRegID>(r), j3d_sys::kWhite);
  }
  for (u32 k = 0; k < 4; ++k) {
    GXSetTevKColor(static_cast<GXTevKColorID>(k), j3d_sys::kWhite);
  }
  for (u32 i = 0; i < 16; ++i) {
    j3d_sys::tev_stage_pass(i);
    GXSetTevKColorSel(j3d_sys::stage_id(i), 6);
    GXSetTevKAlphaSel(j3d_sys::stage_id(i), 0);
    GXSetTevSwapMode(j3d_sys::stage_id(i), 0, 0);
  }
  j3d_sys::swap_tables_default();
  j3d_sys::alpha_compare_always();
}

void J3DSys::reinitIndStages() {
  for (u32 i = 0; i < 16; ++i) {
    GXSetTevDirect(j3d_sys::stage_id(i));
  }
  for (u32 s = 0; s < 4; ++s) {
    GXSetIndTexOrder(static_cast<GXIndTexStageID>(s), static_cast<GXTexCoordID>(s), static_cast<GXTexMapID>(s));
    GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(s), static_cast<GXIndTexScale>(0),
                          static_cast<GXIndTexScale>(0));
  }
  j3d_sys::ind_mtx_default();
}

void J3DSys::reinitPixelProc() {
  GXSetBlendMode(static_cast<GXBlendMode>(0), static_cast<GXBlendFactor>(4), static_cast<GXBlendFactor>(5),
                 static_cast<GXLogicOp>(0));
  GXSetColorUpdate(1);
  GXSetAlphaUpdate(0);
  GXSetDither(1);
  GXSetFog(static_cast<GXFogType>(0), 0.0f, 1.0f, 0.1f, 1.0f, j3d_sys::kClear);
  GXSetFogRangeAdj(0, 0, nullptr);
  GXSetZMode(1, static_cast<GXCompare>(3), 1);
  GXSetZCompLoc(1);
}
