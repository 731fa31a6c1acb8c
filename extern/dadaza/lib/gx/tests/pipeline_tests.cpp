#include <gtest/gtest.h>

#include <cstring>

#include "gx/pipeline.hpp"
#include "gx_test_support.hpp"

namespace {

using namespace dadaza::gx;
using gx_test::GxTest;

class PipelineKey : public GxTest {
 protected:
  static PipelineConfig build(GXPrimitive primitive = GX_TRIANGLES, GXVtxFmt fmt = GX_VTXFMT0) {
    PipelineConfig config;
    std::memset(static_cast<void*>(&config), 0xCD, sizeof(config));  // whatever was there before
    populate_pipeline_config(config, primitive, fmt);
    return config;
  }
  static bool same_bytes(const PipelineConfig& a, const PipelineConfig& b) {
    return std::memcmp(&a, &b, sizeof(PipelineConfig)) == 0;
  }
};

TEST_F(PipelineKey, StartStateGivesTheDefaultRecord) {
  PipelineConfig config = build();
  EXPECT_EQ(config.version, 14u);
  EXPECT_EQ(config._one, 1u);
  EXPECT_EQ(config._pad, 0);
  EXPECT_EQ(config.shaderConfig._pad, 0);
  EXPECT_EQ(config.shaderConfig.vtxAttrs[GX_VA_POS], (AttrConfig{0, 255, 255, 0, 0, 0, 1, 0}));
  EXPECT_EQ(config.shaderConfig.vtxAttrs[GX_VA_NBT], (AttrConfig{0, 255, 255, 0, 0, 0, 1, 0}));
  EXPECT_EQ(config.shaderConfig.colorChannels[1], (ColorChannelConfig{0, 0, 0, 2, false}));
  EXPECT_EQ(config.shaderConfig.tcgs[0], (TexGenState{1, 21, 60, 125, false, 0}));
  EXPECT_EQ(config.shaderConfig.alphaCompare, (AlphaCompare{7, 0, 0, 7, 0}));
  EXPECT_EQ(config.shaderConfig.tevStages[0], TevStage{});
  EXPECT_EQ(config.cullMode, 2u);
  EXPECT_EQ(config.depthFunc, 3u);
  EXPECT_EQ(config.depthTest, 1);
  EXPECT_EQ(config.dstAlpha, -1);
  EXPECT_EQ(config.stencilFunc, 7);
  EXPECT_TRUE(same_bytes(config, build()));
}

TEST_F(PipelineKey, UnusedStagesReferencesAndChannelsDoNotSplitTheKey) {
  state().numTevStages = 4;
  state().numTexGens = 1;
  PipelineConfig base = build();
  state().tevStages[5].colorA = 3;  // beyond the stage count
  state().tcgs[4].src = 5;          // beyond the texgen count
  state().alphaCompare.ref0 = 99;   // the test always passes
  state().colorChannelConfig[0].attnFn = 0;  // lighting off: attenuation does not matter
  state().colorChannelConfig[0].diffFn = 2;
  PipelineConfig other = build();
  EXPECT_TRUE(same_bytes(base, other));
  EXPECT_EQ(other.shaderConfig.colorChannels[0].attnFn, 2u);

  state().colorChannelConfig[0].matSrc = 1;
  EXPECT_FALSE(same_bytes(base, build()));
  state().colorChannelConfig[0].matSrc = 0;
  state().alphaCompare.comp1 = 4;
  PipelineConfig compared = build();
  EXPECT_EQ(compared.shaderConfig.alphaCompare, (AlphaCompare{7, 99, 0, 4, 0}));
  state().alphaCompare.comp1 = 7;
  state().tevStages[3].colorA = 3;
  EXPECT_EQ(build().shaderConfig.tevStages[3].colorA, 3u);
  EXPECT_EQ(build().shaderConfig.numTevStages, 4u);
}

TEST_F(PipelineKey, BlendingWithoutDestinationAlpha) {
  state().blendFacSrc = 6;
  state().blendFacDst = 7;
  state().dstAlpha = 128;
  state().alphaUpdate = true;
  PipelineConfig rgb8 = build();
  EXPECT_EQ(rgb8.blendFacSrc, 1u);
  EXPECT_EQ(rgb8.blendFacDst, 0u);
  EXPECT_EQ(rgb8.alphaUpdate, 0);
  EXPECT_EQ(rgb8.dstAlpha, -1);

  state().pixelFmt = 1;
  PipelineConfig rgba6 = build();
  EXPECT_EQ(rgba6.blendFacSrc, 6u);
  EXPECT_EQ(rgba6.blendFacDst, 7u);
  EXPECT_EQ(rgba6.alphaUpdate, 1);
  EXPECT_EQ(rgba6.dstAlpha, 128);
  state().alphaUpdate = false;
  EXPECT_EQ(build().dstAlpha, -1);
}

TEST_F(PipelineKey, LinesAndPointsNeverCullAndCarryTheirLineMode) {
  state().cullMode = 3;
  EXPECT_EQ(build(GX_LINESTRIP).cullMode, 0u);
  EXPECT_EQ(build(GX_LINESTRIP).shaderConfig.lineMode, 2);
  EXPECT_EQ(build(GX_LINES).shaderConfig.lineMode, 1);
  EXPECT_EQ(build(GX_POINTS).shaderConfig.lineMode, 3);
  EXPECT_EQ(build(GX_TRIANGLEFAN).shaderConfig.lineMode, 0);
  EXPECT_EQ(build(GX_QUADS).cullMode, 3u);
}

TEST_F(PipelineKey, PolygonOffsetFollowsTheFacesDrawn) {
  state().polygonOffset = {{1.0f, 2.0f}, {3.0f, 4.0f}, 5.0f};
  state().cullMode = 1;  // front faces culled: back faces drawn
  PipelineConfig back = build();
  EXPECT_EQ(back.depthBias, 3.0f);
  EXPECT_EQ(back.depthBiasSlopeScale, 4.0f);
  EXPECT_EQ(back.depthBiasClamp, 5.0f);
  state().cullMode = 2;
  EXPECT_EQ(build().depthBias, 1.0f);
  EXPECT_EQ(build(GX_LINES).depthBias, 1.0f);
}

TEST_F(PipelineKey, VertexAttributesGetOffsetsAndTheVertexSize) {
  state().vtxDesc[GX_VA_POS] = GX_DIRECT;
  state().vtxFmts[2][GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0, {}};
  state().vtxDesc[GX_VA_CLR0] = GX_INDEX16;
  state().vtxFmts[2][GX_VA_CLR0] = {GX_CLR_RGBA, GX_RGBA8, 0, {}};
  state().arrays[GX_VA_CLR0].stride = 4;
  state().arrays[GX_VA_CLR0].littleEndian = false;
  PipelineConfig config = build(GX_TRIANGLES, GX_VTXFMT2);
  const ShaderConfig& shader = config.shaderConfig;
  EXPECT_EQ(shader.vtxAttrs[GX_VA_POS], (AttrConfig{GX_DIRECT, 3, GX_F32, 0, 0, 0, 0, 0}));
  EXPECT_EQ(shader.vtxAttrs[GX_VA_CLR0], (AttrConfig{GX_INDEX16, 1, GX_RGBA8, 12, 4, 0, 0, 0}));
  EXPECT_EQ(shader.vertexSize, 14);

  // An 8-bit-indexed normal with three indices adds three bytes.
  state().vtxDesc[GX_VA_NRM] = GX_INDEX8;
  state().vtxFmts[2][GX_VA_NRM] = {GX_NRM_NBT3, GX_S16, 14, {}};
  PipelineConfig nbt = build(GX_TRIANGLES, GX_VTXFMT2);
  EXPECT_EQ(nbt.shaderConfig.vtxAttrs[GX_VA_NRM], (AttrConfig{GX_INDEX8, 9, GX_S16, 12, 0, 14, 1, 1}));
  EXPECT_EQ(nbt.shaderConfig.vtxAttrs[GX_VA_CLR0].offset, 15);
  EXPECT_EQ(nbt.shaderConfig.vertexSize, 17);
}

TEST_F(PipelineKey, FogStencilAndDepthStateEnterTheKey) {
  state().fog.type = 0x0D;
  state().fog.rangeEnabled = true;
  state().stencilTest = true;
  state().stencilFunc = 0x105;
  state().stencilRef = 9;
  state().stencilFailOp = 1;
  state().stencilDepthFailOp = 2;
  state().stencilPassOp = 3;
  state().depthUpdate = false;
  PipelineConfig config = build();
  EXPECT_EQ(config.shaderConfig.fogType, 0x0D);
  EXPECT_EQ(config.shaderConfig.fogRangeEnabled, 1);
  EXPECT_EQ(config.stencilTest, 1);
  EXPECT_EQ(config.stencilFunc, 5);
  EXPECT_EQ(config.stencilFailOp, 1);
  EXPECT_EQ(config.stencilDepthFailOp, 2);
  EXPECT_EQ(config.stencilPassOp, 3);
  EXPECT_EQ(config.depthUpdate, 0);
  // The stencil reference is dynamic and stays out of the key.
  state().stencilRef = 10;
  EXPECT_TRUE(same_bytes(config, build()));
}

}  // namespace
