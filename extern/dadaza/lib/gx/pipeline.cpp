#include "gx/pipeline.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "gx/attr_fmt.hpp"
#include "gx/byte_reader.hpp"

namespace dadaza::gx {
namespace {

bool is_line_or_point(GXPrimitive primitive) {
  return primitive == GX_LINES || primitive == GX_LINESTRIP || primitive == GX_POINTS;
}

uint8_t line_mode(GXPrimitive primitive) {
  switch (primitive) {
    case GX_LINES: return 1;
    case GX_LINESTRIP: return 2;
    case GX_POINTS: return 3;
    default: return 0;
  }
}

// Without destination alpha, destination-alpha factors read as one and zero.
uint32_t no_dst_alpha_factor(uint32_t factor) {
  if (factor == 6) {
    return 1;
  }
  if (factor == 7) {
    return 0;
  }
  return factor;
}

void populate_vertex_attrs(ShaderConfig& shader, GXVtxFmt vtxFmt) {
  const GXState& state = g_gxState;
  uint8_t size = 0;
  for (uint32_t a = GX_VA_PNMTXIDX; a <= GX_VA_TEX7; ++a) {
    uint32_t type = state.vtxDesc[a];
    if (type == GX_NONE) {
      continue;
    }
    const VtxAttrFmt& format = state.vtxFmts[vtxFmt][a];
    auto attr = static_cast<GXAttr>(a);
    AttrConfig& out = shader.vtxAttrs[a];
    out.attrType = static_cast<uint8_t>(type);
    out.compCount = comp_cnt_count(attr, static_cast<GXCompCnt>(format.cnt));
    out.compType = static_cast<uint8_t>(format.type);
    out.offset = size;
    out.frac = format.frac;
    out.nbt3 = attr == GX_VA_NRM && format.cnt == GX_NRM_NBT3 ? 1 : 0;
    out.stride = 0;
    out.littleEndian = 0;
    switch (type) {
      case GX_DIRECT: size += comp_type_size(attr, static_cast<GXCompType>(format.type)) * out.compCount; break;
      case GX_INDEX8:
      case GX_INDEX16:
        out.stride = state.arrays[a].stride;
        out.littleEndian = state.arrays[a].littleEndian ? 1 : 0;
        size += static_cast<uint8_t>((type == GX_INDEX8 ? 1 : 2) * (out.nbt3 != 0 ? 3 : 1));
        break;
      default: throw StreamError(fmt::format("populate_pipeline_config: Invalid vertex type {}", type));
    }
  }
  shader.vertexSize = size;
}

}  // namespace

void populate_pipeline_config(PipelineConfig& config, GXPrimitive primitive, GXVtxFmt vtxFmt) {
  // Every byte is hashed: zero the record, padding included, then build the defaults in it.
  std::memset(static_cast<void*>(&config), 0, sizeof(PipelineConfig));
  new (&config) PipelineConfig{};
  const GXState& state = g_gxState;
  ShaderConfig& shader = config.shaderConfig;

  shader.fogType = static_cast<uint8_t>(state.fog.type & 0xFF);
  shader.fogRangeEnabled = state.fog.rangeEnabled ? 1 : 0;
  populate_vertex_attrs(shader, vtxFmt);
  shader.lineMode = line_mode(primitive) & 3;
  shader.tevSwapTable = state.tevSwapTable;

  // Stages, indirect stages and texgens past their counts keep the defaults: stale registers never split keys.
  size_t stages = std::min<size_t>(state.numTevStages, shader.tevStages.size());
  std::copy_n(state.tevStages.begin(), stages, shader.tevStages.begin());
  shader.numTevStages = state.numTevStages;
  size_t indStages = std::min<size_t>(state.numIndStages, shader.indStages.size());
  std::copy_n(state.indStages.begin(), indStages, shader.indStages.begin());
  shader.numIndStages = state.numIndStages;

  for (size_t i = 0; i < shader.colorChannels.size(); ++i) {
    const ColorChannelConfig& channel = state.colorChannelConfig[i];
    if (channel.lightingEnabled) {
      shader.colorChannels[i] = channel;
    } else {
      shader.colorChannels[i].matSrc = channel.matSrc;
    }
  }
  size_t texGens = std::min<size_t>(state.numTexGens, shader.tcgs.size());
  std::copy_n(state.tcgs.begin(), texGens, shader.tcgs.begin());
  // While the alpha test always passes, its references do not matter.
  if (state.alphaCompare.comp0 != 7 || state.alphaCompare.comp1 != 7) {
    shader.alphaCompare = state.alphaCompare;
  }

  uint32_t cull = is_line_or_point(primitive) ? 0 : state.cullMode;
  config.cullMode = cull;
  const PolygonOffsetFace& face = cull == 1 ? state.polygonOffset.back : state.polygonOffset.front;
  config.depthBias = face.bias;
  config.depthBiasSlopeScale = face.slopeScale;
  config.depthBiasClamp = state.polygonOffset.clamp;
  config.depthFunc = state.depthFunc;
  config.blendMode = state.blendMode;
  config.blendLogicOp = state.blendLogicOp;
  if (state.pixelFmt == 1) {
    // RGBA6 with 24-bit depth is the only frame-buffer format with destination alpha.
    config.blendFacSrc = state.blendFacSrc;
    config.blendFacDst = state.blendFacDst;
    config.alphaUpdate = state.alphaUpdate ? 1 : 0;
    config.dstAlpha = state.alphaUpdate ? state.dstAlpha : -1;
  } else {
    config.blendFacSrc = no_dst_alpha_factor(state.blendFacSrc);
    config.blendFacDst = no_dst_alpha_factor(state.blendFacDst);
    config.alphaUpdate = 0;
    config.dstAlpha = -1;
  }
  config.depthTest = state.depthTest ? 1 : 0;
  config.depthUpdate = state.depthUpdate ? 1 : 0;
  config.colorUpdate = state.colorUpdate ? 1 : 0;
  config.stencilTest = state.stencilTest ? 1 : 0;
  config.stencilFunc = static_cast<uint8_t>(state.stencilFunc & 0xFF);
  config.stencilReadMask = state.stencilReadMask;
  config.stencilWriteMask = state.stencilWriteMask;
  config.stencilFailOp = state.stencilFailOp;
  config.stencilDepthFailOp = state.stencilDepthFailOp;
  config.stencilPassOp = state.stencilPassOp;
}

}  // namespace dadaza::gx
