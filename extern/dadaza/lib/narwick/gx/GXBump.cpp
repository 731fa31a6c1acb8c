#include <cstdint>

#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::bump_api {
namespace {

using api::set_field;

void send_bp(uint32_t word) {
  api::write_bp(word);
  __gx->lastCmdWasBp = 1;
}

// Wrap code of the indirect register for a tile size; sizes without a code wrap to 0.
uint32_t tile_wrap(uint16_t size) {
  switch (size) {
    case 16: return GX_ITW_16;
    case 32: return GX_ITW_32;
    case 64: return GX_ITW_64;
    case 128: return GX_ITW_128;
    case 256: return GX_ITW_256;
    default: return GX_ITW_0;
  }
}

}  // namespace
}  // namespace dadaza::gx::bump_api

namespace bump_api = dadaza::gx::bump_api;

extern "C" void GXSetNumIndStages(u8 count) {
  __gx->genMode = dadaza::gx::api::set_field(__gx->genMode, 16, 3, count);
  __gx->dirtyFlags |= kGXDirtyBPMask | kGXDirtyGenMode;
}

extern "C" void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) {
  auto k = static_cast<uint32_t>(stage);
  if (k <= 3) {
    __gx->indTexOrder = dadaza::gx::api::set_field(__gx->indTexOrder, 6 * k, 3, map);
    __gx->indTexOrder = dadaza::gx::api::set_field(__gx->indTexOrder, 6 * k + 3, 3, coord);
  }
  bump_api::send_bp(__gx->indTexOrder);
  __gx->dirtyFlags |= kGXDirtySUTex | kGXDirtyBPMask;
}

extern "C" void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
  auto k = static_cast<int32_t>(stage);
  uint32_t& word = __gx->indTexScale[k < 2 ? 0 : 1];
  if (k >= 0 && k <= 3) {
    uint32_t shift = (k & 1) != 0 ? 8 : 0;
    word = dadaza::gx::api::set_field(word, shift, 4, scaleS);
    word = dadaza::gx::api::set_field(word, shift + 4, 4, scaleT);
  }
  bump_api::send_bp(word);
}

extern "C" void GXSetIndTexMtx(GXIndTexMtxID matrix, const f32 m[2][3], s8 scaleExp) {
  auto e = static_cast<uint32_t>(scaleExp + 17);
  auto id = 3 * static_cast<uint32_t>(matrix) + 3;
  for (uint32_t r = 0; r < 3; ++r) {
    auto row0 = static_cast<uint32_t>(static_cast<int32_t>(m[0][r] * 1024.0f)) & 0x7FF;
    auto row1 = (static_cast<uint32_t>(static_cast<int32_t>(m[1][r] * 1024.0f)) << 11) & 0x3FF800;
    uint32_t scale = ((e >> (2 * r)) & 3) << 22;
    bump_api::send_bp(((id + r) << 24) | row0 | row1 | scale);
  }
}

extern "C" void GXSetTevIndirect(GXTevStageID tevStage, GXIndTexStageID indStage, u32 format, u32 bias,
                                 GXIndTexMtxID matrix, u32 wrapS, u32 wrapT, u8 addPrev, u8 utcLod, u32 alphaSel) {
  uint32_t word = (0x10u + tevStage) << 24;
  word |= indStage & 3;
  word |= format << 2;
  word |= bias << 4;
  word |= alphaSel << 7;
  word |= static_cast<uint32_t>(matrix) << 9;
  word |= wrapS << 13;
  word |= wrapT << 16;
  word |= static_cast<uint32_t>(utcLod) << 19;
  word |= static_cast<uint32_t>(addPrev) << 20;
  bump_api::send_bp(word);
}

extern "C" void GXSetTevDirect(GXTevStageID tevStage) {
  GXSetTevIndirect(tevStage, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF, 0, 0,
                   GX_ITBA_OFF);
}

extern "C" void GXSetTevIndWarp(GXTevStageID tevStage, GXIndTexStageID indStage, u8 signedOffsets, u8 replaceMode,
                                GXIndTexMtxID matrix) {
  uint32_t wrap = replaceMode != 0 ? GX_ITW_0 : GX_ITW_OFF;
  GXSetTevIndirect(tevStage, indStage, GX_ITF_8, signedOffsets != 0 ? GX_ITB_STU : GX_ITB_NONE, matrix, wrap, wrap,
                   0, 0, GX_ITBA_OFF);
}

extern "C" void GXSetTevIndRepeat(GXTevStageID tevStage) {
  GXSetTevIndirect(tevStage, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_0, GX_ITW_0, 1, 0,
                   GX_ITBA_OFF);
}

extern "C" void GXSetTevIndBumpXYZ(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrix) {
  GXSetTevIndirect(tevStage, indStage, GX_ITF_8, GX_ITB_STU, matrix, GX_ITW_OFF, GX_ITW_OFF, 0, 0, GX_ITBA_OFF);
}

extern "C" void GXSetTevIndBumpST(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrix) {
  GXIndTexMtxID sMatrix = GX_ITM_OFF;
  GXIndTexMtxID tMatrix = GX_ITM_OFF;
  if (matrix >= GX_ITM_0 && matrix <= GX_ITM_2) {
    sMatrix = static_cast<GXIndTexMtxID>(matrix + 4);
    tMatrix = static_cast<GXIndTexMtxID>(matrix + 8);
  }
  GXSetTevIndirect(tevStage, indStage, GX_ITF_8, GX_ITB_STU, sMatrix, GX_ITW_0, GX_ITW_0, 0, 0, GX_ITBA_OFF);
  GXSetTevIndirect(static_cast<GXTevStageID>(tevStage + 1), indStage, GX_ITF_8, GX_ITB_STU, tMatrix, GX_ITW_0,
                   GX_ITW_0, 1, 0, GX_ITBA_OFF);
  GXSetTevIndirect(static_cast<GXTevStageID>(tevStage + 2), indStage, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF,
                   GX_ITW_OFF, GX_ITW_OFF, 1, 0, GX_ITBA_OFF);
}

extern "C" void GXSetTevIndTile(GXTevStageID tevStage, GXIndTexStageID indStage, u16 tileSizeS, u16 tileSizeT,
                                u16 tileSpacingS, u16 tileSpacingT, u32 format, GXIndTexMtxID matrix, u32 bias,
                                u32 alphaSel) {
  uint32_t wrapS = bump_api::tile_wrap(tileSizeS);
  uint32_t wrapT = bump_api::tile_wrap(tileSizeT);
  const f32 m[2][3] = {{static_cast<f32>(tileSpacingS) / 1024.0f, 0.0f, 0.0f},
                       {0.0f, static_cast<f32>(tileSpacingT) / 1024.0f, 0.0f}};
  GXSetIndTexMtx(matrix, m, 10);
  GXSetTevIndirect(tevStage, indStage, format, bias, matrix, wrapS, wrapT, 0, 1, alphaSel);
}
