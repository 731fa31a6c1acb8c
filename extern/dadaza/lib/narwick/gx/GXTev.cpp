#include <cstdint>

#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::tev_api {
namespace {

using api::set_field;

// Raster channel code of the TEV order register for each GXChannelID 0..8.
constexpr uint8_t kChannelToRaster[9] = {0, 1, 0, 1, 0, 1, 7, 5, 6};

void send_bp(uint32_t word) {
  api::write_bp(word);
  __gx->lastCmdWasBp = 1;
}

// Operation, bias, scale, clamp and output of a colour or alpha environment word.
uint32_t set_op_fields(uint32_t word, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out) {
  if (op <= 1) {
    word = set_field(word, 18, 1, op);
    word = set_field(word, 16, 2, bias);
    word = set_field(word, 20, 2, scale);
  } else {
    word = set_field(word, 18, 1, op & 1);
    word = set_field(word, 16, 2, 3);
    word = set_field(word, 20, 2, (op >> 1) & 3);
  }
  word = set_field(word, 19, 1, clamp);
  return set_field(word, 22, 2, out);
}

// The two register words of a TEV colour register: even id red/alpha, odd id blue/green.
void send_color_pair(uint32_t id, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t konst) {
  uint32_t even = ((0xE0 + 2 * id) << 24) | (r & 0x7FF) | ((a & 0x7FF) << 12) | (konst << 23);
  uint32_t odd = ((0xE1 + 2 * id) << 24) | (b & 0x7FF) | ((g & 0x7FF) << 12) | (konst << 23);
  send_bp(even);
  send_bp(odd);
}

}  // namespace
}  // namespace dadaza::gx::tev_api

namespace tev_api = dadaza::gx::tev_api;

extern "C" void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                                GXTevColorArg d) {
  uint32_t& word = __gx->tevColorEnv[stage];
  word = dadaza::gx::api::set_field(word, 12, 4, a);
  word = dadaza::gx::api::set_field(word, 8, 4, b);
  word = dadaza::gx::api::set_field(word, 4, 4, c);
  word = dadaza::gx::api::set_field(word, 0, 4, d);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                                GXTevAlphaArg d) {
  uint32_t& word = __gx->tevAlphaEnv[stage];
  word = dadaza::gx::api::set_field(word, 13, 3, a);
  word = dadaza::gx::api::set_field(word, 10, 3, b);
  word = dadaza::gx::api::set_field(word, 7, 3, c);
  word = dadaza::gx::api::set_field(word, 4, 3, d);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevColorOp(GXTevStageID stage, u32 op, u32 bias, u32 scale, u8 clamp, GXTevRegID out) {
  uint32_t& word = __gx->tevColorEnv[stage];
  word = tev_api::set_op_fields(word, op, bias, scale, clamp, out);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevAlphaOp(GXTevStageID stage, u32 op, u32 bias, u32 scale, u8 clamp, GXTevRegID out) {
  uint32_t& word = __gx->tevAlphaEnv[stage];
  word = tev_api::set_op_fields(word, op, bias, scale, clamp, out);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevOp(GXTevStageID stage, u32 mode) {
  const auto p = static_cast<GXTevColorArg>(stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV);
  const auto q = static_cast<GXTevAlphaArg>(stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV);
  switch (mode) {
    case GX_MODULATE:
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, p, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, q, GX_CA_ZERO);
      break;
    case GX_DECAL:
      GXSetTevColorIn(stage, p, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, q);
      break;
    case GX_BLEND:
      GXSetTevColorIn(stage, p, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, q, GX_CA_ZERO);
      break;
    case GX_REPLACE:
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
      break;
    case GX_PASSCLR:
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, p);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, q);
      break;
    default:
      break;
  }
  GXSetTevColorOp(stage, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevAlphaOp(stage, 0, 0, 0, 1, GX_TEVPREV);
}

extern "C" void GXSetTevColor(GXTevRegID id, GXColor color) {
  tev_api::send_color_pair(id, color.r, color.g, color.b, color.a, 0);
}

extern "C" void GXSetTevColorS10(GXTevRegID id, GXColorS10 color) {
  tev_api::send_color_pair(id, static_cast<uint16_t>(color.r), static_cast<uint16_t>(color.g),
                           static_cast<uint16_t>(color.b), static_cast<uint16_t>(color.a), 0);
}

extern "C" void GXSetTevKColor(GXTevKColorID id, GXColor color) {
  tev_api::send_color_pair(id, color.r, color.g, color.b, color.a, 1);
}

extern "C" void GXSetTevKColorSel(GXTevStageID stage, u32 sel) {
  uint32_t& word = __gx->tevKSel[stage / 2];
  word = dadaza::gx::api::set_field(word, (stage & 1) ? 14 : 4, 5, sel);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevKAlphaSel(GXTevStageID stage, u32 sel) {
  uint32_t& word = __gx->tevKSel[stage / 2];
  word = dadaza::gx::api::set_field(word, (stage & 1) ? 19 : 9, 5, sel);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevSwapMode(GXTevStageID stage, u32 rasSel, u32 texSel) {
  uint32_t& word = __gx->tevAlphaEnv[stage];
  word = dadaza::gx::api::set_field(word, 0, 2, rasSel);
  word = dadaza::gx::api::set_field(word, 2, 2, texSel);
  tev_api::send_bp(word);
}

extern "C" void GXSetTevSwapModeTable(u32 table, u32 red, u32 green, u32 blue, u32 alpha) {
  uint32_t& first = __gx->tevKSel[2 * table];
  first = dadaza::gx::api::set_field(first, 0, 2, red);
  first = dadaza::gx::api::set_field(first, 2, 2, green);
  tev_api::send_bp(first);
  uint32_t& second = __gx->tevKSel[2 * table + 1];
  second = dadaza::gx::api::set_field(second, 0, 2, blue);
  second = dadaza::gx::api::set_field(second, 2, 2, alpha);
  tev_api::send_bp(second);
}

extern "C" void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color) {
  const uint32_t mapValue = static_cast<uint32_t>(map);
  __gx->tevStageTexMap[stage] = mapValue;
  uint32_t m = mapValue & ~uint32_t{GX_TEX_DISABLE};
  if (m >= GX_MAX_TEXMAP) m = 0;
  const int32_t coordValue = static_cast<int32_t>(coord);
  const uint32_t c = coordValue >= GX_MAX_TEXCOORD ? 0 : static_cast<uint32_t>(coordValue);
  const uint32_t colorValue = static_cast<uint32_t>(color);
  const uint32_t ch = colorValue < sizeof(tev_api::kChannelToRaster) ? tev_api::kChannelToRaster[colorValue] : 7;
  const uint32_t enable = (mapValue != GX_TEXMAP_NULL && (mapValue & GX_TEX_DISABLE) == 0) ? 1 : 0;
  const uint32_t shift = (stage & 1) ? 12 : 0;
  uint32_t& word = __gx->tevOrder[stage / 2];
  word = dadaza::gx::api::set_field(word, shift + 0, 3, m);
  word = dadaza::gx::api::set_field(word, shift + 3, 3, c);
  word = dadaza::gx::api::set_field(word, shift + 6, 1, enable);
  word = dadaza::gx::api::set_field(word, shift + 7, 3, ch);
  tev_api::send_bp(word);
  __gx->dirtyFlags |= kGXDirtySUTex;
}

extern "C" void GXSetNumTevStages(u8 count) {
  __gx->genMode = dadaza::gx::api::set_field(__gx->genMode, 10, 4, static_cast<uint32_t>(count - 1) & 0xF);
  __gx->dirtyFlags |= kGXDirtyGenMode;
}

extern "C" void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  uint32_t word = (0xF3u << 24) | ref0 | (static_cast<uint32_t>(ref1) << 8) | ((comp0 & 7u) << 16) |
                  ((comp1 & 7u) << 19) | ((op & 3u) << 22);
  tev_api::send_bp(word);
}

extern "C" void GXSetZTexture(u32, u32, u32) {}
