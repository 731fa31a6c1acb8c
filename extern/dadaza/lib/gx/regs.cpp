// The register map of BP, CP and XF writes. Each decoder sees the merged register value with the register id
// still in bits 24-31 (BP) and masks what it reads.
#include "gx/regs.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dadaza/logging.hpp"
#include "gx/byte_reader.hpp"
#include "gx/gx.hpp"
#include "gx/viewport.hpp"

namespace dadaza::gx::fifo {
namespace {

const Module RegsLog("dadaza::gx::fifo");

using Decoder = void (*)(uint32_t reg, uint32_t value);

struct RegEntry {
  Decoder decoder = nullptr;
  uint8_t dirty = 0;
  uint8_t always = 0;  // call the decoder even when the value did not change
};

uint32_t bits(uint32_t value, uint32_t first, uint32_t count) { return (value >> first) & ((1u << count) - 1); }
bool bit(uint32_t value, uint32_t n) { return ((value >> n) & 1) != 0; }

// An 11-bit two's-complement field.
int32_t s11(uint32_t field) { return (field & 0x400) != 0 ? static_cast<int32_t>(field) - 0x800 : static_cast<int32_t>(field); }

Vec4f rgba8(uint32_t value) {
  return {static_cast<float>(bits(value, 24, 8)) / 255.0f, static_cast<float>(bits(value, 16, 8)) / 255.0f,
          static_cast<float>(bits(value, 8, 8)) / 255.0f, static_cast<float>(bits(value, 0, 8)) / 255.0f};
}

// ---- BP ----

// Raster channel codes of a TEV order to GX channel ids.
constexpr uint32_t r2c[8] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR0A0, GX_COLOR1A1,
                             GX_COLOR0A0, GX_ALPHA_BUMP, GX_ALPHA_BUMPN, GX_COLOR_ZERO};

uint32_t decode_pixel_fmt(uint32_t peControl, uint32_t cmode1) {
  uint32_t f = bits(peControl, 0, 3);
  if (f <= 3) {
    return f;
  }
  if (f == 5) {
    return 7;
  }
  if (f == 4) {
    uint32_t subtype = bits(cmode1, 9, 2);
    if (subtype == 3) {
      RegsLog.report(DADAZA_LOG_WARNING, "command_processor: unsupported cmode1 pixel subtype {}", subtype);
      return 4;
    }
    return 4 + subtype;
  }
  RegsLog.report(DADAZA_LOG_WARNING, "command_processor: unsupported PE pixel format {}", f);
  return 0;
}

// Fog A depends on the fog type and the B shift as well.
void decode_fog_a() {
  FogState& fog = g_gxState.fog;
  float a = std::bit_cast<float>(fog.rawA << 12);
  if ((fog.type & 8) == 0) {
    a = std::ldexp(a, static_cast<int>(bits(fog.rawBShift, 0, 5)));
  }
  fog.a = a;
}

void decode_fog_b() {
  FogState& fog = g_gxState.fog;
  int shift = static_cast<int>(bits(fog.rawBShift, 0, 5));
  fog.b = std::ldexp(static_cast<float>(bits(fog.rawBMag, 0, 24)) / 8388638.0f, shift - 1);
}

void bp_gen_mode(uint32_t, uint32_t v) {
  g_gxState.numTexGens = static_cast<uint8_t>(bits(v, 0, 4));
  g_gxState.numChans = static_cast<uint8_t>(bits(v, 4, 3));
  g_gxState.numTevStages = static_cast<uint8_t>(bits(v, 10, 4) + 1);
  uint32_t cull = bits(v, 14, 2);
  g_gxState.cullMode = cull == 1 ? 2 : cull == 2 ? 1 : cull;
  g_gxState.numIndStages = static_cast<uint8_t>(bits(v, 16, 3));
  g_gxState.xfValid.reset(0x09);
}

void bp_ind_mtx(uint32_t id, uint32_t v) {
  IndMtx& mtx = g_gxState.indMtxs[(id - 0x06) / 3];
  uint32_t part = (id - 0x06) % 3;
  mtx.cols[part] = {static_cast<float>(s11(bits(v, 0, 11))) / 1024.0f,
                    static_cast<float>(s11(bits(v, 11, 11))) / 1024.0f};
  if (part == 0) {
    mtx.scaleBits = static_cast<uint8_t>((mtx.scaleBits & ~0x03u) | bits(v, 22, 2));
  } else if (part == 1) {
    mtx.scaleBits = static_cast<uint8_t>((mtx.scaleBits & ~0x0Cu) | (bits(v, 22, 2) << 2));
  } else {
    mtx.scaleBits = static_cast<uint8_t>((mtx.scaleBits & ~0x10u) | (bits(v, 22, 1) << 4));
  }
  mtx.scaleExp = static_cast<int8_t>(static_cast<int32_t>(mtx.scaleBits) - 17);
}

void bp_tev_ind(uint32_t id, uint32_t v) {
  TevStage& stage = g_gxState.tevStages[id - 0x10];
  stage.indStage = bits(v, 0, 2);
  stage.indFormat = bits(v, 2, 2);
  stage.indBias = bits(v, 4, 3);
  stage.indAlphaSel = bits(v, 7, 2);
  stage.indMtx = bits(v, 9, 4);
  stage.indWrapS = bits(v, 13, 3);
  stage.indWrapT = bits(v, 16, 3);
  stage.indUtcLod = bit(v, 19);
  stage.indAddPrev = bit(v, 20);
}

void bp_scissor(uint32_t, uint32_t) {
  uint32_t topLeft = g_gxState.bpRegs[0x20];
  uint32_t bottomRight = g_gxState.bpRegs[0x21];
  auto top = static_cast<int32_t>(bits(topLeft, 0, 11));
  auto left = static_cast<int32_t>(bits(topLeft, 12, 11));
  auto bottom = static_cast<int32_t>(bits(bottomRight, 0, 11));
  auto right = static_cast<int32_t>(bits(bottomRight, 12, 11));
  set_logical_scissor(gfx::ClipRect{left - 342, top - 342, right < left ? 0 : right - left + 1,
                                    bottom < top ? 0 : bottom - top + 1});
}

void bp_line_point_size(uint32_t, uint32_t v) {
  g_gxState.lineWidth = static_cast<uint8_t>(bits(v, 0, 8));
  g_gxState.pointSize = static_cast<uint8_t>(bits(v, 8, 8));
  g_gxState.lineTexOffset = bits(v, 16, 3);
  g_gxState.pointTexOffset = bits(v, 19, 3);
  g_gxState.lineHalfAspect = bit(v, 22);
}

void bp_ind_scale(uint32_t id, uint32_t v) {
  uint32_t k = id == 0x25 ? 0 : 2;
  g_gxState.indStages[k].scaleS = bits(v, 0, 4);
  g_gxState.indStages[k].scaleT = bits(v, 4, 4);
  g_gxState.indStages[k + 1].scaleS = bits(v, 8, 4);
  g_gxState.indStages[k + 1].scaleT = bits(v, 12, 4);
}

void bp_ind_ref(uint32_t, uint32_t v) {
  for (uint32_t k = 0; k < 4; ++k) {
    g_gxState.indStages[k].texMap = bits(v, 6 * k, 3);
    g_gxState.indStages[k].texCoord = bits(v, 6 * k + 3, 3);
  }
}

void bp_tref(uint32_t id, uint32_t v) {
  uint32_t first = 2 * (id - 0x28);
  for (uint32_t half = 0; half < 2; ++half) {
    TevStage& stage = g_gxState.tevStages[first + half];
    uint32_t shift = 12 * half;
    stage.texMap = bit(v, shift + 6) ? bits(v, shift, 3) : 255;
    stage.texCoord = bits(v, shift + 3, 3);
    stage.channel = r2c[bits(v, shift + 7, 3)];
  }
}

void bp_su_scale(uint32_t id, uint32_t v) {
  TexCoordScale& scale = g_gxState.texCoordScale[(id - 0x30) / 2];
  if ((id & 1) == 0) {
    scale.sSize = static_cast<uint16_t>(bits(v, 0, 16));
    scale.sBias = bit(v, 16);
    scale.sCylWrap = bit(v, 17);
    scale.lineOffset = bit(v, 18);
    scale.pointOffset = bit(v, 19);
  } else {
    scale.tSize = static_cast<uint16_t>(bits(v, 0, 16));
    scale.tBias = bit(v, 16);
    scale.tCylWrap = bit(v, 17);
  }
}

void bp_z_mode(uint32_t, uint32_t v) {
  g_gxState.depthTest = bit(v, 0);
  g_gxState.depthFunc = bits(v, 1, 3);
  g_gxState.depthUpdate = bit(v, 4);
  g_gxState.stencilTest = false;
}

void bp_cmode0(uint32_t, uint32_t v) {
  g_gxState.colorUpdate = bit(v, 3);
  g_gxState.alphaUpdate = bit(v, 4);
  g_gxState.blendFacDst = bits(v, 5, 3);
  g_gxState.blendFacSrc = bits(v, 8, 3);
  g_gxState.blendLogicOp = bits(v, 12, 4);
  g_gxState.blendMode = bit(v, 11) ? 3 : bit(v, 0) ? 1 : bit(v, 1) ? 2 : 0;
}

void bp_cmode1(uint32_t, uint32_t v) {
  g_gxState.dstAlpha = bit(v, 8) ? static_cast<int32_t>(bits(v, 0, 8)) : -1;
  g_gxState.pixelFmt = decode_pixel_fmt(g_gxState.bpRegs[0x43], v);
}

void bp_pe_ctrl(uint32_t, uint32_t v) {
  g_gxState.pixelFmt = decode_pixel_fmt(v, g_gxState.bpRegs[0x42]);
  g_gxState.zFmt = bits(v, 3, 3);
  g_gxState.zCompLoc = bit(v, 6);
}

void bp_clear_ra(uint32_t, uint32_t v) {
  g_gxState.clearColor.x = static_cast<float>(bits(v, 0, 8)) / 255.0f;
  g_gxState.clearColor.w = static_cast<float>(bits(v, 8, 8)) / 255.0f;
}

void bp_clear_bg(uint32_t, uint32_t v) {
  g_gxState.clearColor.z = static_cast<float>(bits(v, 0, 8)) / 255.0f;
  g_gxState.clearColor.y = static_cast<float>(bits(v, 8, 8)) / 255.0f;
}

void bp_clear_depth(uint32_t, uint32_t v) { g_gxState.clearDepth = bits(v, 0, 24); }

void bp_efb_copy(uint32_t, uint32_t v) {
  if (bit(v, 14)) {
    RegsLog.report(DADAZA_LOG_WARNING, "STUB: display copy is not implemented");
    return;
  }
  copy_tex(reinterpret_cast<const void*>(static_cast<uintptr_t>(g_gxState.texCopyDstAddr)), bit(v, 11));
}

void bp_tlut_load(uint32_t, uint32_t v) {
  uint32_t index = bits(v, 0, 10);
  if (index > 19) {
    return;
  }
  g_gxState.tluts[index].loadReg = g_gxState.bpRegs[0x64];
  g_gxState.tluts[index].count = static_cast<uint16_t>(bits(v, 10, 10) + 1);
}

void bp_tex(uint32_t id, uint32_t v) {
  TexMapState& map = g_gxState.textures[(id & 3) + (id >= 0xA0 ? 4 : 0)];
  switch (id & 0xDC) {
    case 0x80: map.mode0 = v; break;
    case 0x84: map.mode1 = v; break;
    case 0x88:
      map.image0 = v;
      // The size and format now come from the register: the texture is resolved again.
      map.width = 0;
      map.height = 0;
      map.format = 0xFFFFFFFF;
      break;
    case 0x94: map.image3 = v; break;
    default: break;
  }
}

// Bias 3 marks a compare op: op 8-15 from subtract and scale, no bias and scale of its own.
void decode_tev_op(uint32_t v, uint32_t& op, uint32_t& bias, uint32_t& scale) {
  uint32_t b = bits(v, 16, 2);
  uint32_t subtract = bits(v, 18, 1);
  uint32_t s = bits(v, 20, 2);
  if (b == 3) {
    op = 8 + subtract + 2 * s;
    bias = 0;
    scale = 0;
  } else {
    op = subtract;
    bias = b;
    scale = s;
  }
}

void bp_tev_color(uint32_t id, uint32_t v) {
  TevStage& stage = g_gxState.tevStages[(id - 0xC0) / 2];
  stage.colorD = bits(v, 0, 4);
  stage.colorC = bits(v, 4, 4);
  stage.colorB = bits(v, 8, 4);
  stage.colorA = bits(v, 12, 4);
  stage.colorClamp = bit(v, 19);
  stage.colorOut = bits(v, 22, 2);
  decode_tev_op(v, stage.colorOp, stage.colorBias, stage.colorScale);
}

void bp_tev_alpha(uint32_t id, uint32_t v) {
  TevStage& stage = g_gxState.tevStages[(id - 0xC1) / 2];
  stage.rasSwap = bits(v, 0, 2);
  stage.texSwap = bits(v, 2, 2);
  stage.alphaD = bits(v, 4, 3);
  stage.alphaC = bits(v, 7, 3);
  stage.alphaB = bits(v, 10, 3);
  stage.alphaA = bits(v, 13, 3);
  stage.alphaClamp = bit(v, 19);
  stage.alphaOut = bits(v, 22, 2);
  decode_tev_op(v, stage.alphaOp, stage.alphaBias, stage.alphaScale);
}

void bp_tev_reg(uint32_t id, uint32_t v) {
  uint32_t n = (id - 0xE0) / 2;
  bool konst = bit(v, 23);
  Vec4f& color = konst ? g_gxState.kcolors[n] : g_gxState.colorRegs[n];
  auto value = [&](uint32_t first) {
    return konst ? static_cast<float>(bits(v, first, 8)) / 255.0f
                 : static_cast<float>(s11(bits(v, first, 11))) / 255.0f;
  };
  if ((id & 1) == 0) {
    color.x = value(0);
    color.w = value(12);
  } else {
    color.z = value(0);
    color.y = value(12);
  }
}

void bp_fog_range_base(uint32_t, uint32_t v) {
  FogState& fog = g_gxState.fog;
  fog.rangeCenter = static_cast<int16_t>(static_cast<int32_t>(bits(v, 0, 10)) - 342);
  bool enabled = bit(v, 10);
  if (enabled != fog.rangeEnabled) {
    g_gxState.dirty |= kDirtyPipeline;
  }
  fog.rangeEnabled = enabled;
}

void bp_fog_range_k(uint32_t id, uint32_t v) {
  uint32_t j = id - 0xE9;
  g_gxState.fog.rangeK[2 * j] = static_cast<uint16_t>(bits(v, 0, 12));
  g_gxState.fog.rangeK[2 * j + 1] = static_cast<uint16_t>(bits(v, 12, 12));
}

void bp_fog0(uint32_t, uint32_t v) {
  g_gxState.fog.rawA = v;
  decode_fog_a();
}

void bp_fog1(uint32_t, uint32_t v) {
  g_gxState.fog.rawBMag = v;
  decode_fog_b();
}

void bp_fog2(uint32_t, uint32_t v) {
  g_gxState.fog.rawBShift = v;
  decode_fog_a();
  decode_fog_b();
}

void bp_fog3(uint32_t, uint32_t v) {
  g_gxState.fog.type = bits(v, 21, 3) + (bit(v, 20) ? 8 : 0);
  decode_fog_a();
  g_gxState.fog.c = std::bit_cast<float>(v << 12);
}

void bp_fog_color(uint32_t, uint32_t v) {
  g_gxState.fog.color = {static_cast<float>(bits(v, 16, 8)) / 255.0f, static_cast<float>(bits(v, 8, 8)) / 255.0f,
                         static_cast<float>(bits(v, 0, 8)) / 255.0f, 1.0f};
}

void bp_alpha_compare(uint32_t, uint32_t v) {
  AlphaCompare& compare = g_gxState.alphaCompare;
  compare.ref0 = bits(v, 0, 8);
  compare.ref1 = bits(v, 8, 8);
  compare.comp0 = bits(v, 16, 3);
  compare.comp1 = bits(v, 19, 3);
  compare.op = bits(v, 22, 2);
}

void bp_ksel(uint32_t id, uint32_t v) {
  uint32_t n = id - 0xF6;
  TevSwap& swap = g_gxState.tevSwapTable[n / 2];
  if ((n & 1) == 0) {
    swap.red = bits(v, 0, 2);
    swap.green = bits(v, 2, 2);
  } else {
    swap.blue = bits(v, 0, 2);
    swap.alpha = bits(v, 2, 2);
  }
  TevStage& even = g_gxState.tevStages[2 * n];
  TevStage& odd = g_gxState.tevStages[2 * n + 1];
  even.kcSel = bits(v, 4, 5);
  even.kaSel = bits(v, 9, 5);
  odd.kcSel = bits(v, 14, 5);
  odd.kaSel = bits(v, 19, 5);
}

void bp_unhandled(uint32_t, uint32_t) {}

struct BpTable {
  RegEntry entries[256];

  void set(uint32_t first, uint32_t last, Decoder decoder, uint8_t dirty, uint8_t always = 0) {
    for (uint32_t id = first; id <= last; ++id) {
      entries[id] = {decoder, dirty, always};
    }
  }

  BpTable() {
    set(0x00, 0x00, bp_gen_mode, kDirtyPipeline);
    set(0x01, 0x05, bp_unhandled, 0);
    set(0x06, 0x0E, bp_ind_mtx, kDirtyUniform);
    set(0x10, 0x1F, bp_tev_ind, kDirtyPipeline);
    set(0x20, 0x21, bp_scissor, 0);
    set(0x22, 0x22, bp_line_point_size, kDirtyUniform);
    set(0x23, 0x24, bp_unhandled, 0);
    set(0x25, 0x26, bp_ind_scale, kDirtyPipeline);
    set(0x27, 0x27, bp_ind_ref, kDirtyPipeline);
    set(0x28, 0x2F, bp_tref, kDirtyPipeline);
    set(0x30, 0x3F, bp_su_scale, kDirtyUniform);
    set(0x40, 0x40, bp_z_mode, kDirtyPipeline);
    set(0x41, 0x41, bp_cmode0, kDirtyPipeline);
    set(0x42, 0x42, bp_cmode1, kDirtyPipeline);
    set(0x43, 0x43, bp_pe_ctrl, kDirtyPipeline);
    set(0x44, 0x4E, bp_unhandled, 0);
    set(0x4F, 0x4F, bp_clear_ra, 0);
    set(0x50, 0x50, bp_clear_bg, 0);
    set(0x51, 0x51, bp_clear_depth, 0);
    set(0x52, 0x52, bp_efb_copy, 0, 1);
    set(0x53, 0x63, bp_unhandled, 0);
    set(0x65, 0x65, bp_tlut_load, kDirtyTextures, 1);
    set(0x66, 0x7F, bp_unhandled, 0);
    for (uint32_t base : {0x80u, 0xA0u}) {
      set(base + 0x00, base + 0x03, bp_tex, kDirtyTextures);
      set(base + 0x04, base + 0x07, bp_tex, kDirtyTextures);
      set(base + 0x08, base + 0x0B, bp_tex, kDirtyTextures);
      set(base + 0x14, base + 0x17, bp_tex, kDirtyTextures);
    }
    set(0x9C, 0x9F, bp_unhandled, 0);
    set(0xBC, 0xBF, bp_unhandled, 0);
    for (uint32_t id = 0xC0; id <= 0xDF; id += 2) {
      set(id, id, bp_tev_color, kDirtyPipeline);
      set(id + 1, id + 1, bp_tev_alpha, kDirtyPipeline);
    }
    set(0xE0, 0xE7, bp_tev_reg, kDirtyUniform);
    set(0xE8, 0xE8, bp_fog_range_base, kDirtyUniform);
    set(0xE9, 0xED, bp_fog_range_k, kDirtyUniform);
    set(0xEE, 0xEE, bp_fog0, kDirtyUniform);
    set(0xEF, 0xEF, bp_fog1, kDirtyUniform);
    set(0xF0, 0xF0, bp_fog2, kDirtyUniform);
    set(0xF1, 0xF1, bp_fog3, kDirtyPipeline | kDirtyUniform);
    set(0xF2, 0xF2, bp_fog_color, kDirtyUniform);
    set(0xF3, 0xF3, bp_alpha_compare, kDirtyPipeline);
    set(0xF4, 0xF5, bp_unhandled, 0);
    set(0xF6, 0xFD, bp_ksel, kDirtyPipeline);
    set(0xFF, 0xFF, bp_unhandled, 0);
  }
};

const BpTable kBpRegs;

// ---- CP ----

void set_attr_fmt(uint32_t fmt, uint32_t attr, uint32_t cnt, uint32_t type, uint32_t frac) {
  VtxAttrFmt& format = g_gxState.vtxFmts[fmt][attr];
  format.cnt = cnt;
  format.type = type;
  format.frac = static_cast<uint8_t>(frac);
}

void cp_matrix_index_a(uint32_t, uint32_t v) {
  g_gxState.currentPnMtx = bits(v, 0, 6) / 3;
  g_gxState.xfValid.reset(0x18);
}

void cp_vcd_lo(uint32_t, uint32_t v) {
  auto& desc = g_gxState.vtxDesc;
  desc[GX_VA_PNMTXIDX] = bits(v, 0, 1);
  for (uint32_t n = 0; n < 8; ++n) {
    desc[GX_VA_TEX0MTXIDX + n] = bits(v, 1 + n, 1);
  }
  desc[GX_VA_POS] = bits(v, 9, 2);
  desc[GX_VA_NRM] = bits(v, 11, 2);
  desc[GX_VA_CLR0] = bits(v, 13, 2);
  desc[GX_VA_CLR1] = bits(v, 15, 2);
  g_gxState.cachedVtxFmt = 8;
}

void cp_vcd_hi(uint32_t, uint32_t v) {
  for (uint32_t n = 0; n < 8; ++n) {
    g_gxState.vtxDesc[GX_VA_TEX0 + n] = bits(v, 2 * n, 2);
  }
  g_gxState.cachedVtxFmt = 8;
}

void cp_vat_a(uint32_t reg, uint32_t v) {
  uint32_t fmt = reg & 7;
  set_attr_fmt(fmt, GX_VA_POS, bits(v, 0, 1), bits(v, 1, 3), bits(v, 4, 5));
  uint32_t nrmType = bits(v, 10, 3);
  uint32_t nrmFrac = nrmType <= 1 ? 6 : nrmType <= 3 ? 14 : 0;
  set_attr_fmt(fmt, GX_VA_NRM, bit(v, 31) ? 2 : bits(v, 9, 1), nrmType, nrmFrac);
  set_attr_fmt(fmt, GX_VA_CLR0, bits(v, 13, 1), bits(v, 14, 3), 0);
  set_attr_fmt(fmt, GX_VA_CLR1, bits(v, 17, 1), bits(v, 18, 3), 0);
  set_attr_fmt(fmt, GX_VA_TEX0, bits(v, 21, 1), bits(v, 22, 3), bits(v, 25, 5));
  g_gxState.cachedVtxFmt = 8;
}

void cp_vat_b(uint32_t reg, uint32_t v) {
  uint32_t fmt = reg & 7;
  set_attr_fmt(fmt, GX_VA_TEX1, bits(v, 0, 1), bits(v, 1, 3), bits(v, 4, 5));
  set_attr_fmt(fmt, GX_VA_TEX2, bits(v, 9, 1), bits(v, 10, 3), bits(v, 13, 5));
  set_attr_fmt(fmt, GX_VA_TEX3, bits(v, 18, 1), bits(v, 19, 3), bits(v, 22, 5));
  VtxAttrFmt& tex4 = g_gxState.vtxFmts[fmt][GX_VA_TEX4];
  tex4.cnt = bits(v, 27, 1);
  tex4.type = bits(v, 28, 3);
  g_gxState.cachedVtxFmt = 8;
}

void cp_vat_c(uint32_t reg, uint32_t v) {
  uint32_t fmt = reg & 7;
  g_gxState.vtxFmts[fmt][GX_VA_TEX4].frac = static_cast<uint8_t>(bits(v, 0, 5));
  set_attr_fmt(fmt, GX_VA_TEX5, bits(v, 5, 1), bits(v, 6, 3), bits(v, 9, 5));
  set_attr_fmt(fmt, GX_VA_TEX6, bits(v, 14, 1), bits(v, 15, 3), bits(v, 18, 5));
  set_attr_fmt(fmt, GX_VA_TEX7, bits(v, 23, 1), bits(v, 24, 3), bits(v, 27, 5));
  g_gxState.cachedVtxFmt = 8;
}

void cp_array_base(uint32_t, uint32_t) {
  // Array addresses arrive only through the host array command.
  RegsLog.report(DADAZA_LOG_ERROR, "CP_REG_ARRAYBASE_ID is not supported. Use GX_DADAZA_LOAD_ARRAYBASE instead.");
}

void cp_array_stride(uint32_t reg, uint32_t v) { g_gxState.arrays[reg - 0xA7].stride = static_cast<uint8_t>(bits(v, 0, 8)); }

struct CpTable {
  RegEntry entries[256];

  void set(uint32_t first, uint32_t last, Decoder decoder, uint8_t dirty, uint8_t always = 0) {
    for (uint32_t reg = first; reg <= last; ++reg) {
      entries[reg] = {decoder, dirty, always};
    }
  }

  CpTable() {
    set(0x30, 0x30, cp_matrix_index_a, kDirtyVertex);
    set(0x50, 0x50, cp_vcd_lo, kDirtyPipeline);
    set(0x60, 0x60, cp_vcd_hi, kDirtyPipeline);
    set(0x70, 0x77, cp_vat_a, kDirtyPipeline);
    set(0x80, 0x87, cp_vat_b, kDirtyPipeline);
    set(0x90, 0x97, cp_vat_c, kDirtyPipeline);
    set(0xA0, 0xAF, cp_array_base, 0, 1);
    set(0xB0, 0xBF, cp_array_stride, kDirtyPipeline);
  }
};

const CpTable kCpRegs;

// ---- XF ----

// XF texgen source rows to texgen sources.
constexpr uint32_t rowToSrc[13] = {0, 1, 19, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

void xf_chan_count(uint32_t, uint32_t v) {
  g_gxState.numChans = static_cast<uint8_t>(bits(v, 0, 8));
  g_gxState.bpValid.reset(0x00);
}

void xf_amb_color(uint32_t r, uint32_t v) {
  uint32_t c = r & 1;
  g_gxState.colorChannelState[c].ambColor = rgba8(v);
  g_gxState.colorChannelState[c + 2].ambColor = rgba8(v);
}

void xf_mat_color(uint32_t r, uint32_t v) {
  uint32_t c = r & 1;
  g_gxState.colorChannelState[c].matColor = rgba8(v);
  g_gxState.colorChannelState[c + 2].matColor = rgba8(v);
}

void xf_chan_ctrl(uint32_t r, uint32_t v) {
  uint32_t i = r - 0x0E;
  ColorChannelConfig& config = g_gxState.colorChannelConfig[i];
  config.matSrc = bits(v, 0, 1);
  config.lightingEnabled = bit(v, 1);
  config.ambSrc = bits(v, 6, 1);
  config.diffFn = bits(v, 7, 2);
  config.attnFn = !bit(v, 10) ? 0 : !bit(v, 9) ? 2 : 1;
  g_gxState.colorChannelState[i].lightMask = bits(v, 2, 4) | (bits(v, 11, 4) << 4);
}

void xf_matrix_index_a(uint32_t, uint32_t v) {
  g_gxState.currentPnMtx = bits(v, 0, 6) / 3;
  g_gxState.cpValid.reset(0x30);
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t mtx = bits(v, 6 + 6 * k, 6);
    if (g_gxState.tcgs[k].mtx != mtx) {
      g_gxState.tcgs[k].mtx = mtx;
      g_gxState.dirty |= kDirtyPipeline;
    }
  }
}

void xf_matrix_index_b(uint32_t, uint32_t v) {
  for (uint32_t k = 0; k < 4; ++k) {
    g_gxState.tcgs[4 + k].mtx = bits(v, 6 * k, 6);
  }
}

void xf_texgen_count(uint32_t, uint32_t v) {
  g_gxState.numTexGens = static_cast<uint8_t>(bits(v, 0, 8));
  g_gxState.bpValid.reset(0x00);
}

void xf_texgen(uint32_t r, uint32_t v) {
  uint32_t n = r - 0x40;
  if (n >= 8) {
    return;
  }
  TexGenState& tcg = g_gxState.tcgs[n];
  uint32_t kind = bits(v, 4, 3);
  uint32_t row = bits(v, 7, 5);
  switch (kind) {
    case 0: tcg.type = bit(v, 1) ? 0 : 1; break;
    case 1: tcg.type = 2 + bits(v, 15, 3); break;
    case 2:
    case 3:
      tcg.type = 10;
      tcg.src = kind == 2 ? 19 : 20;
      break;
    default: break;
  }
  tcg.embossSrc = static_cast<uint8_t>(bits(v, 12, 3));
  if (kind != 2 && kind != 3 && row < 13) {
    tcg.src = rowToSrc[row];
  }
}

void xf_post_mtx(uint32_t r, uint32_t v) {
  TexGenState& tcg = g_gxState.tcgs[r - 0x50];
  tcg.postMtx = bits(v, 0, 6) | 64;
  tcg.normalize = bit(v, 8);
}

struct XfTable {
  RegEntry entries[88];

  void set(uint32_t first, uint32_t last, Decoder decoder, uint8_t dirty) {
    for (uint32_t r = first; r <= last; ++r) {
      entries[r] = {decoder, dirty, 0};
    }
  }

  XfTable() {
    set(0x09, 0x09, xf_chan_count, 0);
    set(0x0A, 0x0B, xf_amb_color, kDirtyUniform);
    set(0x0C, 0x0D, xf_mat_color, kDirtyUniform);
    set(0x0E, 0x11, xf_chan_ctrl, kDirtyPipeline | kDirtyUniform);
    set(0x18, 0x18, xf_matrix_index_a, kDirtyVertex);
    set(0x19, 0x19, xf_matrix_index_b, kDirtyPipeline);
    set(0x3F, 0x3F, xf_texgen_count, kDirtyPipeline);
    set(0x40, 0x4F, xf_texgen, kDirtyPipeline);
    set(0x50, 0x57, xf_post_mtx, kDirtyPipeline);
  }
};

const XfTable kXfRegs;

uint32_t load_word(const uint8_t* p, std::endian order) {
  if (order == std::endian::big) {
    return load_be<uint32_t>(p);
  }
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Stores a float word when its bit pattern differs.
bool store_float(float& target, uint32_t word) {
  if (std::bit_cast<uint32_t>(target) == word) {
    return false;
  }
  target = std::bit_cast<float>(word);
  return true;
}

void viewport_load(const uint8_t* p) {
  float xScale = load_be<float>(p);
  float yScale = load_be<float>(p + 4);
  float zScale = load_be<float>(p + 8);
  float xOrig = load_be<float>(p + 12);
  float yOrig = load_be<float>(p + 16);
  float zOrig = load_be<float>(p + 20);
  set_logical_viewport(webgpu::Viewport{xOrig - xScale - 340.0f, yOrig + yScale - 340.0f, 2.0f * xScale,
                                        -2.0f * yScale, (zOrig - zScale) / 16777215.0f, zOrig / 16777215.0f});
}

void projection_load(const uint8_t* p) {
  float v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = load_be<float>(p + 4 * i);
  }
  uint32_t type = load_be<uint32_t>(p + 24);
  g_gxState.projType = type;
  Mat4x4f& proj = g_gxState.proj;
  proj = {};
  proj[0][0] = v[0];
  proj[1][1] = v[2];
  proj[2][2] = v[4];
  proj[2][3] = v[5];
  if (type == 1) {
    proj[0][3] = v[1];
    proj[1][3] = v[3];
    proj[3][3] = 1.0f;
  } else {
    proj[0][2] = v[1];
    proj[1][2] = v[3];
    proj[3][2] = -1.0f;
  }
  g_gxState.dirty |= kDirtyUniform;
}

// The single-register rule: false when the word equals a valid shadow.
bool update_xf_shadow(uint32_t r, uint32_t word) {
  if (g_gxState.xfValid.test(r) && g_gxState.xfRegs[r] == word) {
    return false;
  }
  g_gxState.xfValid.set(r);
  g_gxState.xfRegs[r] = word;
  return true;
}

}  // namespace

void handle_bp(uint32_t value) {
  uint32_t id = value >> 24;
  if (id == 0xFE) {
    g_gxState.bpRegs[0xFE] = value & 0xFFFFFF;
    return;
  }
  // A mask applies to exactly one following write, dropped or not.
  uint32_t mask = g_gxState.bpRegs[0xFE];
  g_gxState.bpRegs[0xFE] = 0xFFFFFF;
  uint32_t old = g_gxState.bpRegs[id];
  uint32_t merged = (((value & mask) | (old & ~mask)) & 0xFFFFFF) | (value & 0xFF000000);
  const RegEntry& entry = kBpRegs.entries[id];
  if (g_gxState.bpValid.test(id) && old == merged && entry.always != 1) {
    return;
  }
  g_gxState.bpValid.set(id);
  g_gxState.bpRegs[id] = merged;
  g_gxState.dirty |= entry.dirty;
  if (entry.decoder != nullptr) {
    entry.decoder(id, merged);
  }
}

void handle_cp(uint8_t reg, uint32_t value) {
  const RegEntry& entry = kCpRegs.entries[reg];
  if (entry.always == 0) {
    if (g_gxState.cpValid.test(reg) && g_gxState.cpRegs[reg] == value) {
      return;
    }
    g_gxState.cpValid.set(reg);
    g_gxState.cpRegs[reg] = value;
  }
  g_gxState.dirty |= entry.dirty;
  if (entry.decoder != nullptr) {
    entry.decoder(reg, value);
  }
}

bool copy_xf_data(uint32_t address, const void* words, uint32_t count, std::endian order) {
  const auto* p = static_cast<const uint8_t*>(words);
  bool changed = false;
  // Word i goes to element i of the slot; words past the slot are dropped, nothing is stored outside it.
  // A row is compared and stored as a whole: the words in host order, against the row's bit patterns.
  static_assert(sizeof(Vec4f) == 16, "a matrix row is four packed floats");
  auto store_matrix = [&](Mat3x4f& matrix, uint32_t cols) {
    uint32_t n = std::min(count, 3 * cols);
    uint32_t host[12];
    if (order == std::endian::big) {
      for (uint32_t i = 0; i < n; ++i) {
        host[i] = load_be<uint32_t>(p + 4 * i);
      }
    } else {
      std::memcpy(host, p, 4 * n);
    }
    for (uint32_t row = 0, i = 0; i < n; ++row) {
      const uint32_t k = std::min(cols, n - i);
      void* target = &matrix.m[row];
      if (std::memcmp(target, host + i, 4 * k) != 0) {
        std::memcpy(target, host + i, 4 * k);
        changed = true;
      }
      i += k;
    }
  };
  if (address < 0x078) {
    store_matrix(g_gxState.pnMtx[address / 12].pos, 4);
  } else if (address < 0x0F0) {
    store_matrix(g_gxState.texMtxs[(address - 0x078) / 12], 4);
  } else if (address >= 0x400 && address < 0x45A) {
    store_matrix(g_gxState.pnMtx[(address & 0xFF) / 9].nrm, 3);
  } else if (address >= 0x500 && address < 0x5F0) {
    store_matrix(g_gxState.postMtxs[(address & 0xFF) / 12], 4);
  } else if (address >= 0x600 && address < 0x680) {
    Light& light = g_gxState.lights[(address - 0x600) / 16];
    for (uint32_t i = 0, k = address & 15; i < count && k <= 15; ++i, ++k) {
      uint32_t word = load_word(p + 4 * i, order);
      switch (k) {
        case 3: {
          Vec4f color = rgba8(word);
          for (size_t c = 0; c < 4; ++c) {
            changed |= store_float(light.color[c], std::bit_cast<uint32_t>(color[c]));
          }
          break;
        }
        case 4: changed |= store_float(light.cosAtt.x, word); break;
        case 5: changed |= store_float(light.cosAtt.y, word); break;
        case 6: changed |= store_float(light.cosAtt.z, word); break;
        case 7: changed |= store_float(light.distAtt.x, word); break;
        case 8: changed |= store_float(light.distAtt.y, word); break;
        case 9: changed |= store_float(light.distAtt.z, word); break;
        case 10: changed |= store_float(light.pos.x, word); break;
        case 11: changed |= store_float(light.pos.y, word); break;
        case 12: changed |= store_float(light.pos.z, word); break;
        case 13: changed |= store_float(light.dir.x, word); break;
        case 14: changed |= store_float(light.dir.y, word); break;
        case 15: changed |= store_float(light.dir.z, word); break;
        default: break;
      }
    }
  } else {
    return false;
  }
  if (changed) {
    g_gxState.dirty |= kDirtyUniform;
  }
  return true;
}

void handle_xf(uint16_t address, std::span<const uint8_t> words) {
  auto count = static_cast<uint32_t>(words.size() / 4);
  copy_xf_data(address, words.data(), count, std::endian::big);
  if (address < 0x1000 || count == 0) {
    return;
  }
  uint32_t i = 0;
  while (i < count) {
    uint32_t r = address - 0x1000u + i;
    const uint8_t* p = words.data() + 4 * i;
    if (r == 0x1A && count - i >= 6) {
      viewport_load(p);
      i += 6;
      continue;
    }
    if (r == 0x20 && count - i >= 7) {
      bool changed = false;
      for (uint32_t k = 0; k < 7; ++k) {
        changed |= update_xf_shadow(0x20 + k, load_be<uint32_t>(p + 4 * k));
      }
      if (changed) {
        projection_load(p);
      }
      i += 7;
      continue;
    }
    i += 1;
    if ((r >= 0x1A && r <= 0x26) || r > 0x57) {
      continue;
    }
    uint32_t word = load_be<uint32_t>(p);
    if (!update_xf_shadow(r, word)) {
      continue;
    }
    const RegEntry& entry = kXfRegs.entries[r];
    g_gxState.dirty |= entry.dirty;
    if (entry.decoder != nullptr) {
      entry.decoder(r, word);
    }
  }
}

}  // namespace dadaza::gx::fifo
