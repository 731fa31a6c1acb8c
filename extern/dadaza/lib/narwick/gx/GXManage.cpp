#include <cstdint>
#include <initializer_list>

#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

__GXData_struct sGXData{};
__GXData_struct sSavedGXData{};
__GXData_struct* __gx = &sGXData;

extern "C" {
GXRenderModeObj GXNtsc480IntDf = {
    0, 640, 480, 480, 40, 0, 640, 480, 1, 0, 0,
    {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    {8, 8, 10, 12, 10, 8, 8},
};
}

namespace dadaza::gx::manage_api {
namespace {

GXFifoObj sFifoObj;

constexpr f32 kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// Register ids of every shadowed register, over a zeroed record.
void set_register_ids(__GXData_struct& gx) {
  gx.genMode = 0;
  gx.indTexMask = 0x0F0000FF;
  gx.linePtSize = 0x22u << 24;
  for (uint32_t n = 0; n < 16; ++n) {
    gx.tevColorEnv[n] = (0xC0u + 2 * n) << 24;
    gx.tevAlphaEnv[n] = (0xC1u + 2 * n) << 24;
    gx.tevStageTexMap[n] = 255;
  }
  for (uint32_t k = 0; k < 8; ++k) {
    gx.tevOrder[k] = (0x28u + k) << 24;
    gx.tevKSel[k] = (0xF6u + k) << 24;
    gx.texCoordScaleS[k] = (0x30u + 2 * k) << 24;
    gx.texCoordScaleT[k] = (0x31u + 2 * k) << 24;
  }
  gx.indTexOrder = 0x27u << 24;
  gx.scissorTL = 0x20u << 24;
  gx.scissorBR = 0x21u << 24;
  gx.blendMode = 0x41u << 24;
  gx.dstAlpha = 0x42u << 24;
  gx.zMode = 0x40u << 24;
  gx.peControl = 0x43u << 24;
  gx.indTexScale[0] = 0x25u << 24;
  gx.indTexScale[1] = 0x26u << 24;
  gx.copyControl &= ~0x180u;
  gx.dirtyFlags = 0;
  gx.vatDirtyMask = 0;
}

}  // namespace
}  // namespace dadaza::gx::manage_api

extern "C" GXFifoObj* GXInit(void* base, u32 size) {
  namespace manage_api = dadaza::gx::manage_api;
  using dadaza::gx::api::write_bp;
  using dadaza::gx::api::write_cp;
  using dadaza::gx::api::write_xf;

  sGXData = {};
  __gx = &sGXData;
  __gx->saveStateInDL = 1;

  GXInitFifoBase(&manage_api::sFifoObj, base, size);
  GXSetCPUFifo(&manage_api::sFifoObj);
  GXSetGPFifo(&manage_api::sFifoObj);

  manage_api::set_register_ids(*__gx);
  for (uint32_t f = 0; f < 8; ++f) {
    __gx->vtxAttrFmtA[f] |= 1u << 30;
    __gx->vtxAttrFmtB[f] |= 1u << 31;
    write_cp(static_cast<uint8_t>(0x80 + f), __gx->vtxAttrFmtB[f]);
  }
  write_xf(0x1000, 0x3F);
  write_xf(0x1012, 1);
  write_bp(0x5800000F);

  GXSetCopyClear(GXColor{64, 64, 64, 255}, 0xFFFFFF);
  for (u32 n = 0; n < 8; ++n) {
    GXSetTexCoordGen2(n, 1, 4 + n, 60, 0, 125);
  }
  GXSetNumTexGens(1);
  GXClearVtxDesc();
  GXInvalidateVtxCache();
  GXSetLineWidth(6, 0);
  GXSetPointSize(6, 0);
  for (u32 n = 0; n < 8; ++n) {
    GXEnableTexOffsets(n, 0, 0);
  }

  GXLoadPosMtxImm(manage_api::kIdentity, 0);
  GXLoadNrmMtxImm(manage_api::kIdentity, 0);
  GXSetCurrentMtx(0);
  GXLoadTexMtxImm(manage_api::kIdentity, 60, 0);
  GXLoadTexMtxImm(manage_api::kIdentity, 125, 0);

  const GXRenderModeObj& mode = GXNtsc480IntDf;
  GXSetViewport(0, 0, mode.frameBufferWidth, mode.xfbHeight, 0, 1);
  GXSetCoPlanar(0);
  GXSetCullMode(GX_CULL_BACK);
  GXSetClipMode(GX_CLIP_ENABLE);
  GXSetScissor(0, 0, mode.frameBufferWidth, mode.frameBufferHeight);

  GXSetNumChans(0);
  for (GXChannelID chan : {GX_COLOR0A0, GX_COLOR1A1}) {
    GXSetChanCtrl(chan, 0, 0, 1, 0, 0, 2);
    GXSetChanAmbColor(chan, GXColor{0, 0, 0, 0});
    GXSetChanMatColor(chan, GXColor{255, 255, 255, 255});
  }
  GXInvalidateTexAll();

  for (u32 n = 0; n < 8; ++n) {
    GXSetTevOrder(static_cast<GXTevStageID>(n), static_cast<GXTexCoordID>(n), static_cast<GXTexMapID>(n),
                  GX_COLOR0A0);
  }
  for (u32 n = 8; n < 16; ++n) {
    GXSetTevOrder(static_cast<GXTevStageID>(n), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  }
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZTexture(0, GX_TF_Z8, 0);

  for (u32 n = 0; n < 16; ++n) {
    auto stage = static_cast<GXTevStageID>(n);
    GXSetTevKColorSel(stage, 6);
    GXSetTevKAlphaSel(stage, 0);
    GXSetTevSwapMode(stage, 0, 0);
  }
  GXSetTevSwapModeTable(0, 0, 1, 2, 3);
  GXSetTevSwapModeTable(1, 0, 0, 0, 3);
  GXSetTevSwapModeTable(2, 1, 1, 1, 3);
  GXSetTevSwapModeTable(3, 2, 2, 2, 3);

  for (u32 n = 0; n < 16; ++n) {
    GXSetTevDirect(static_cast<GXTevStageID>(n));
  }
  GXSetNumIndStages(0);
  for (u32 n = 0; n < 4; ++n) {
    GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(n), GX_ITS_1, GX_ITS_1);
  }

  GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{0, 0, 0, 0});
  GXSetFogRangeAdj(0, 0, nullptr);

  GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetColorUpdate(1);
  GXSetAlphaUpdate(1);
  GXSetZMode(1, GX_LEQUAL, 1);
  GXSetZCompLoc(1);
  GXSetDither(1);
  GXSetDstAlpha(0, 0);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXSetFieldMask(1, 1);

  GXSetFieldMode(mode.field_rendering != 0, mode.viHeight == 2 * mode.xfbHeight);
  GXSetDispCopySrc(0, 0, mode.frameBufferWidth, mode.frameBufferHeight);
  GXSetDispCopyDst(mode.frameBufferWidth, mode.frameBufferHeight);
  GXSetDispCopyYScale(static_cast<f32>(mode.xfbHeight) / static_cast<f32>(mode.frameBufferHeight));
  GXSetCopyFilter(mode.aa, mode.sample_pattern, 1, mode.vfilter);
  GXSetDispCopyGamma(0);

  return &manage_api::sFifoObj;
}
