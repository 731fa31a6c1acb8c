#pragma once
// The pipeline key of a draw: the part of the GX state that changes the shader or the fixed-function
// pipeline, condensed into one flat record. The renderer hashes and stores it byte for byte, so it is always
// built from zero bytes and equivalent states are normalised to the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gx/gx.hpp"

namespace dadaza::gx {

inline constexpr uint32_t kPipelineConfigVersion = 14;

struct AttrConfig {
  uint8_t attrType = GX_NONE;
  uint8_t compCount = 255;
  uint8_t compType = 255;
  uint8_t offset = 0;        // byte offset in a vertex
  uint8_t stride = 0;        // array stride of an indexed attribute
  uint8_t frac = 0;
  uint8_t littleEndian = 1;  // indexed: the array's byte order
  uint8_t nbt3 = 0;          // a normal with three separate indices
  bool operator==(const AttrConfig&) const = default;
};

struct ShaderConfig {
  uint8_t fogType = 0;
  uint8_t vertexSize = 0;
  uint8_t lineMode : 2 = 0;  // 0 other primitives, 1 lines, 2 line strip, 3 points
  uint8_t fogRangeEnabled : 1 = 0;
  uint8_t _flagBits : 5 = 0;
  uint8_t _pad = 0;
  std::array<AttrConfig, GX_VA_MAX_ATTR> vtxAttrs{};
  std::array<TevSwap, 4> tevSwapTable{};
  std::array<TevStage, 16> tevStages{};
  uint32_t numTevStages = 0;
  std::array<ColorChannelConfig, 4> colorChannels{};
  std::array<TexGenState, 8> tcgs{};
  AlphaCompare alphaCompare;
  std::array<IndStage, 4> indStages{};
  uint32_t numIndStages = 0;
};

struct PipelineConfig {
  uint32_t version = kPipelineConfigVersion;
  uint32_t _one = 1;
  ShaderConfig shaderConfig;
  uint32_t depthFunc = 0;
  uint32_t cullMode = 0;
  uint32_t blendMode = 0;
  uint32_t blendFacSrc = 0;
  uint32_t blendFacDst = 0;
  uint32_t blendLogicOp = 0;
  int32_t dstAlpha = 0;
  float depthBias = 0.0f;
  float depthBiasSlopeScale = 0.0f;
  float depthBiasClamp = 0.0f;
  uint8_t depthTest = 0;
  uint8_t depthUpdate = 0;
  uint8_t alphaUpdate = 0;
  uint8_t colorUpdate = 0;
  uint8_t stencilTest = 0;
  uint8_t stencilFunc = 0;
  uint8_t stencilReadMask = 0;
  uint8_t stencilWriteMask = 0;
  uint8_t stencilFailOp = 0;
  uint8_t stencilDepthFailOp = 0;
  uint8_t stencilPassOp = 0;
  uint8_t _pad = 0;
};

static_assert(sizeof(AttrConfig) == 8 && sizeof(TevSwap) == 16 && sizeof(TevStage) == 132);
static_assert(sizeof(ColorChannelConfig) == 20 && sizeof(TexGenState) == 20 && sizeof(IndStage) == 16);
static_assert(offsetof(ShaderConfig, vtxAttrs) == 4 && offsetof(ShaderConfig, tevSwapTable) == 212);
static_assert(offsetof(ShaderConfig, tevStages) == 276 && offsetof(ShaderConfig, numTevStages) == 2388);
static_assert(offsetof(ShaderConfig, colorChannels) == 2392 && offsetof(ShaderConfig, tcgs) == 2472);
static_assert(offsetof(ShaderConfig, alphaCompare) == 2632 && offsetof(ShaderConfig, indStages) == 2652);
static_assert(offsetof(ShaderConfig, numIndStages) == 2716 && sizeof(ShaderConfig) == 2720);
static_assert(offsetof(PipelineConfig, shaderConfig) == 8 && offsetof(PipelineConfig, depthFunc) == 2728);
static_assert(offsetof(PipelineConfig, dstAlpha) == 2752 && offsetof(PipelineConfig, depthTest) == 2768);
static_assert(offsetof(PipelineConfig, stencilPassOp) == 2778 && sizeof(PipelineConfig) == 2780);
static_assert(std::is_trivially_copyable_v<PipelineConfig>);

// Fills `config` from g_gxState for a draw of `primitive` (GX primitive code) in vertex format `vtxFmt`.
void populate_pipeline_config(PipelineConfig& config, GXPrimitive primitive, GXVtxFmt vtxFmt);

}  // namespace dadaza::gx
