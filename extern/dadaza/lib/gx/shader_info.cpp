#include "gx/shader_info.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "dadaza/logging.hpp"
#include "gx/attr_fmt.hpp"
#include "gx/texture.hpp"

namespace dadaza::gx {
namespace {

const Module Log("dadaza::gx");

constexpr uint32_t kTexMapNone = 255;

// Identifiers outside a mask's range set nothing.
void set_bit(uint32_t& mask, uint32_t index, uint32_t limit) {
  if (index < limit) {
    mask |= 1u << index;
  }
}

ByteBuffer& buffer() {
  static ByteBuffer buf;
  return buf;
}

struct TevArgs {
  ShaderInfo& info;
  const TevStage& stage;

  void reg(uint32_t r) {
    if ((info.tevRegsWritten & (1u << r)) == 0) {
      info.tevRegsFromUniform |= 1u << r;
    }
  }
  void texture() {
    if (stage.texMap != kTexMapNone) {
      set_bit(info.usedTexCoords, stage.texCoord, 8);
      set_bit(info.usedTextures, stage.texMap, 8);
    }
  }
  void rasterised() {
    uint32_t channel = stage.channel;
    // Values past GX_COLOR1A1 are zero, bump alpha, none, or outside the table: no channel.
    if (channel <= GX_COLOR1A1) {
      info.usedColorChannels |= 1u << color_channel(static_cast<GXChannelID>(channel));
    }
  }
  void color(uint32_t arg) {
    if (arg <= 7) {
      reg(arg / 2);
    } else if (arg == 8 || arg == 9) {
      texture();
    } else if (arg == 10 || arg == 11) {
      rasterised();
    } else if (arg == 14 && stage.kcSel >= 12 && stage.kcSel <= 31) {
      info.usedKonstColors |= 1u << (stage.kcSel % 4);
    }
  }
  void alpha(uint32_t arg) {
    if (arg <= 3) {
      reg(arg);
    } else if (arg == 4) {
      texture();
    } else if (arg == 5) {
      rasterised();
    } else if (arg == 6 && stage.kaSel >= 16 && stage.kaSel <= 31) {
      info.usedKonstColors |= 1u << (stage.kaSel % 4);
    }
  }
};

void append_floats(ByteBuffer& buf, std::initializer_list<float> values) {
  for (float value : values) {
    buf.append(value);
  }
}

// Vectors and matrices are plain rows of floats (no padding), so they go in whole.
void append_vec4(ByteBuffer& buf, const Vec4f& v) { buf.append(&v, sizeof(Vec4f)); }

// Appends the pos or nrm matrix of each entry, one after the other.
void append_pn_matrices(ByteBuffer& buf, const std::array<PnMtx, 10>& matrices, Mat3x4f PnMtx::*which) {
  uint8_t rows[10 * sizeof(Mat3x4f)];
  for (size_t i = 0; i < matrices.size(); ++i) {
    std::memcpy(rows + i * sizeof(Mat3x4f), &(matrices[i].*which), sizeof(Mat3x4f));
  }
  buf.append(rows, sizeof(rows));
}

bool wants_amb(const ColorChannelConfig& config) { return config.lightingEnabled && config.ambSrc == 0; }
bool wants_mat(const ColorChannelConfig& config) { return config.matSrc == 0; }

}  // namespace

bool is_alpha_bump_channel(uint32_t channel) { return channel == GX_ALPHA_BUMP || channel == GX_ALPHA_BUMPN; }

float tex_offset(uint32_t code) {
  switch (code) {
    case 1: return 1.0f / 16.0f;
    case 2: return 1.0f / 8.0f;
    case 3: return 1.0f / 4.0f;
    case 4: return 1.0f / 2.0f;
    case 5: return 1.0f;
    default: return 0.0f;
  }
}

uint32_t point_texcoord_mask() {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    mask |= g_gxState.texCoordScale[i].pointOffset ? 1u << i : 0;
  }
  return mask;
}

uint32_t line_texcoord_mask() {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    mask |= g_gxState.texCoordScale[i].lineOffset ? 1u << i : 0;
  }
  return mask;
}

Vec4<float> texture_size_bias(const gfx::TextureBind& bind) {
  uint32_t width = effective_width(bind.texObj);
  uint32_t height = effective_height(bind.texObj);
  float correction = 0.0f;
  if (bind.texture && bind.texture->isFullFrameCopy) {
    // A full-frame copy has render-target resolution: sample it at the level the logical size would use.
    const webgpu::Viewport& render = g_gxState.renderViewport;
    const webgpu::Viewport& logical = g_gxState.logicalViewport;
    float scale = std::min(render.width / std::max(1.0f, logical.width), render.height / std::max(1.0f, logical.height));
    float ratio = static_cast<float>(bind.texture->size.width) / static_cast<float>(std::max(1u, width));
    ratio = std::max(ratio, 0.001f);
    correction = std::log2(scale / ratio);
  }
  auto biasField = static_cast<int8_t>((bind.texObj.mode0 >> 9) & 0xFF);
  float bias = static_cast<float>(biasField) / 32.0f + correction;
  return {static_cast<float>(width), static_cast<float>(height), bias, 0.0f};
}

void check_uniform_size(uint32_t size) {
  if (size > MaxUniformSize) {
    Log.fatal("Uniform size exceeds maximum: {} > {}", size, MaxUniformSize);
  }
}

ShaderInfo build_shader_info(const ShaderConfig& config) {
  ShaderInfo info;
  info.lineMode = config.lineMode;
  uint32_t size = config.lineMode != 0 ? 1536 : 1520;

  for (uint32_t a = 0; a < GX_VA_MAX_ATTR; ++a) {
    uint8_t type = config.vtxAttrs[a].attrType;
    bool present = a <= GX_VA_TEX7MTXIDX ? type >= GX_DIRECT && type <= GX_INDEX16
                                         : type == GX_INDEX8 || type == GX_INDEX16;
    if (present) {
      info.usedVtxAttrs |= 1u << a;
    }
  }

  uint32_t stages = std::min<uint32_t>(config.numTevStages, 16);
  for (uint32_t s = 0; s < stages; ++s) {
    const TevStage& stage = config.tevStages[s];
    TevArgs args{info, stage};
    for (uint32_t arg : {stage.colorA, stage.colorB, stage.colorC, stage.colorD}) {
      args.color(arg);
    }
    set_bit(info.tevRegsWritten, stage.colorOut, 4);
    for (uint32_t arg : {stage.alphaA, stage.alphaB, stage.alphaC, stage.alphaD}) {
      args.alpha(arg);
    }
    // An alpha-only write keeps the register's colour, which must then come from the block.
    if (stage.alphaOut < 4 && (info.tevRegsWritten & (1u << stage.alphaOut)) == 0) {
      info.tevRegsFromUniform |= 1u << stage.alphaOut;
      info.tevRegsWritten |= 1u << stage.alphaOut;
    }
  }

  for (uint32_t s = 0; s < stages; ++s) {
    const TevStage& stage = config.tevStages[s];
    if (stage.indStage >= config.numIndStages) {
      continue;
    }
    if (stage.indMtx != 0 || stage.indWrapS != 0 || stage.indWrapT != 0 || stage.indAddPrev) {
      if (stage.texCoord != kTexMapNone) {
        set_bit(info.usedTexCoords, stage.texCoord, 8);
      }
      if ((stage.indMtx != 0 || stage.indAddPrev) && stage.texMap != kTexMapNone) {
        set_bit(info.usedTextures, stage.texMap, 8);
      }
    }
    if (stage.indMtx != 0 || is_alpha_bump_channel(stage.channel)) {
      set_bit(info.usedIndStages, stage.indStage, 4);
      if (stage.indStage < 4) {
        const IndStage& ind = config.indStages[stage.indStage];
        set_bit(info.usedTextures, ind.texMap, 8);
        set_bit(info.indStageTextures, ind.texMap, 8);
        set_bit(info.usedTexCoords, ind.texCoord, 8);
      }
      uint32_t mtx = stage.indMtx;
      if (mtx >= 1 && mtx <= 3) {
        info.usedIndTexMtxs |= 1u << (mtx - 1);
      } else if (mtx >= 5 && mtx <= 7) {
        info.usedIndTexMtxs |= 1u << (mtx - 5);
      } else if (mtx >= 9 && mtx <= 11) {
        info.usedIndTexMtxs |= 1u << (mtx - 9);
      }
    }
  }

  for (uint32_t i = 0; i < 8; ++i) {
    const TexGenState& tcg = config.tcgs[i];
    if ((info.usedTexCoords & (1u << i)) != 0 && tcg.type >= 2 && tcg.type <= 9) {
      set_bit(info.usedTexCoords, tcg.embossSrc, 8);
      info.usesLights = 1;
    }
  }

  size += 16 * static_cast<uint32_t>(std::popcount(info.tevRegsFromUniform));
  const auto& channels = config.colorChannels;
  if (((info.usedColorChannels & 1) != 0 && (channels[0].lightingEnabled || channels[2].lightingEnabled)) ||
      ((info.usedColorChannels & 2) != 0 && (channels[1].lightingEnabled || channels[3].lightingEnabled))) {
    info.usesLights = 1;
  }
  if (info.usesLights) {
    size += 656;
  }
  for (uint32_t c = 0; c < 2; ++c) {
    if ((info.usedColorChannels & (1u << c)) == 0) {
      continue;
    }
    for (uint32_t entry : {c, c + 2}) {
      size += wants_amb(channels[entry]) ? 16 : 0;
      size += wants_mat(channels[entry]) ? 16 : 0;
    }
  }
  size += 16 * static_cast<uint32_t>(std::popcount(info.usedKonstColors));
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t postMtx = config.tcgs[i].postMtx;
    if ((info.usedTexCoords & (1u << i)) != 0 && postMtx != 125 && postMtx >= 64) {
      set_bit(info.usedPostTexMtxs, (postMtx - 64) / 3, 20);
    }
  }
  if (info.usedPostTexMtxs != 0) {
    size += 960;
  }
  if (config.fogType != 0) {
    info.usesFog = 1;
    size += 80;
  }
  size += 128;
  if (info.usedIndTexMtxs != 0) {
    size += 96;
  }
  size += 16 * static_cast<uint32_t>(std::popcount(info.usedTextures));
  info.uniformSize = gfx::align_uniform(size);
  check_uniform_size(info.uniformSize);
  return info;
}

void fill_uniform(const ShaderInfo& info) {
  ByteBuffer& buf = buffer();
  const GXState& state = g_gxState;

  append_floats(buf, {state.renderViewport.width, state.renderViewport.height, state.logicalViewport.width,
                      state.logicalViewport.height});
  if (info.lineMode != 0) {
    if (info.lineMode == 3) {
      append_floats(buf, {static_cast<float>(state.pointSize) / 6.0f, 1.0f, tex_offset(state.pointTexOffset)});
      buf.append(point_texcoord_mask());
    } else {
      append_floats(buf, {static_cast<float>(state.lineWidth) / 6.0f, state.lineHalfAspect ? 0.5f : 1.0f,
                          tex_offset(state.lineTexOffset)});
      buf.append(line_texcoord_mask());
    }
  }
  // The depth row runs reversed on the host.
  for (size_t row = 0; row < 4; ++row) {
    append_vec4(buf, row == 2 ? state.proj[row] * Vec4f{-1.0f, -1.0f, -1.0f, -1.0f} : state.proj[row]);
  }
  append_pn_matrices(buf, state.pnMtx, &PnMtx::pos);
  buf.append(state.texMtxs.data(), sizeof(Mat3x4f) * state.texMtxs.size());
  append_pn_matrices(buf, state.pnMtx, &PnMtx::nrm);
  for (uint32_t r = 0; r < 4; ++r) {
    if ((info.tevRegsFromUniform & (1u << r)) != 0) {
      append_vec4(buf, state.colorRegs[r]);
    }
  }
  if (info.usesLights) {
    buf.append(state.lights.data(), sizeof(Light) * state.lights.size());
    for (const ColorChannelState& channel : state.colorChannelState) {
      buf.append(channel.lightMask);
    }
  }
  for (uint32_t c = 0; c < 2; ++c) {
    if ((info.usedColorChannels & (1u << c)) == 0) {
      continue;
    }
    for (uint32_t entry : {c, c + 2}) {
      if (wants_amb(state.colorChannelConfig[entry])) {
        append_vec4(buf, state.colorChannelState[entry].ambColor);
      }
      if (wants_mat(state.colorChannelConfig[entry])) {
        append_vec4(buf, state.colorChannelState[entry].matColor);
      }
    }
  }
  for (uint32_t k = 0; k < 4; ++k) {
    if ((info.usedKonstColors & (1u << k)) != 0) {
      append_vec4(buf, state.kcolors[k]);
    }
  }
  if (info.usedPostTexMtxs != 0) {
    buf.append(state.postMtxs.data(), sizeof(Mat3x4f) * state.postMtxs.size());
  }
  if (info.usesFog) {
    const FogState& fog = state.fog;
    const webgpu::Viewport& logical = state.logicalViewport;
    const webgpu::Viewport& render = state.renderViewport;
    float center = 2.0f * (static_cast<float>(fog.rangeCenter) - logical.left) / std::max(1.0f, logical.width) -
                   1.0f + 2.0f * render.left / std::max(1.0f, render.width);
    append_vec4(buf, fog.color);
    append_floats(buf, {fog.a, fog.b, fog.c, center});
    auto k = [&](size_t i) { return static_cast<float>(fog.rangeK[i]) / 64.0f; };
    append_floats(buf, {k(1), k(0), k(3), k(2), k(5), k(4), k(7), k(6), k(9), k(8), 0.0f, 0.0f});
  }
  for (const TexCoordScale& scale : state.texCoordScale) {
    append_floats(buf, {static_cast<float>(scale.sSize) + 1.0f, static_cast<float>(scale.tSize) + 1.0f, 0.0f, 0.0f});
  }
  if (info.usedIndTexMtxs != 0) {
    for (const IndMtx& mtx : state.indMtxs) {
      append_floats(buf, {mtx.cols[0].x, mtx.cols[0].y, mtx.cols[1].x, mtx.cols[1].y, mtx.cols[2].x, mtx.cols[2].y,
                          std::ldexp(1.0f, mtx.scaleExp), 0.0f});
    }
  }
  for (uint32_t n = 0; n < 8; ++n) {
    if ((info.usedTextures & (1u << n)) != 0) {
      append_vec4(buf, texture_size_bias(state.textureBinds[n]));
    }
  }
}

gfx::Range build_uniform(const ShaderInfo& info) {
  ByteBuffer& buf = buffer();
  buf.clear();
  buf.reserve_extra(info.uniformSize);
  fill_uniform(info);
  return gfx::push_uniform(buf.data(), buf.size());
}

const ByteBuffer& uniform_buffer() { return buffer(); }

}  // namespace dadaza::gx
