#include <gtest/gtest.h>

#include "gx/pipeline.hpp"
#include "gx_test_support.hpp"

namespace {

using namespace dadaza::gx;

TEST(GxStateStart, StartValuesMeanBackCullingDepthOnBlendOffAndNothingCounted) {
  GXState state;
  EXPECT_EQ(state.cullMode, 2u);
  EXPECT_TRUE(state.depthTest);
  EXPECT_TRUE(state.depthUpdate);
  EXPECT_EQ(state.depthFunc, 3u);
  EXPECT_EQ(state.blendMode, 0u);
  EXPECT_EQ(state.blendFacSrc, 4u);
  EXPECT_EQ(state.blendFacDst, 5u);
  EXPECT_EQ(state.numTevStages, 0);
  EXPECT_EQ(state.numIndStages, 0);
  EXPECT_EQ(state.numTexGens, 0);
  EXPECT_EQ(state.numChans, 0);
  EXPECT_TRUE(state.colorUpdate);
  EXPECT_TRUE(state.alphaUpdate);
  EXPECT_EQ(state.alphaCompare, (AlphaCompare{7, 0, 0, 7, 0}));
  EXPECT_EQ(state.fog.type, 0u);
  EXPECT_FLOAT_EQ(state.fog.b, 0.5f);
  EXPECT_EQ(state.clearColor, (Vec4f{0, 0, 0, 1}));
  EXPECT_EQ(state.clearDepth, 0xFFFFFFu);
  EXPECT_FALSE(state.stencilTest);
  EXPECT_EQ(state.stencilFunc, 7u);
  EXPECT_EQ(state.stencilReadMask, 0xFF);
  EXPECT_EQ(state.stencilWriteMask, 0xFF);
  EXPECT_EQ(state.dirty, 0x0F);
  EXPECT_EQ(state.cachedVtxFmt, 8u);
  EXPECT_EQ(state.bpRegs[0xFE], 0xFFFFFFu);
  EXPECT_FALSE(state.bpValid.any() || state.cpValid.any() || state.xfValid.any());
  EXPECT_EQ(state.logicalViewport.width, 640.0f);
  EXPECT_EQ(state.renderViewport.zfar, 1.0f);
  EXPECT_EQ(state.logicalScissor, (dadaza::gfx::ClipRect{0, 0, 640, 480}));
  EXPECT_EQ(state.viewportPolicy, 0u);
}

TEST(GxStateStart, SubRecordsStartAtTheirOwnDefaults) {
  GXState state;
  const TevStage& stage = state.tevStages[15];
  EXPECT_EQ(stage.colorA, 15u);
  EXPECT_EQ(stage.colorD, 15u);
  EXPECT_EQ(stage.alphaA, 7u);
  EXPECT_TRUE(stage.colorClamp);
  EXPECT_TRUE(stage.alphaClamp);
  EXPECT_EQ(stage.texCoord, 255u);
  EXPECT_EQ(stage.texMap, 255u);
  EXPECT_EQ(stage.channel, 255u);
  EXPECT_EQ(state.tcgs[7], (TexGenState{1, 21, 60, 125, false, 0}));
  EXPECT_EQ(state.colorChannelConfig[3].attnFn, 2u);
  EXPECT_EQ(state.tevSwapTable[0], (TevSwap{0, 1, 2, 3}));
  EXPECT_EQ(state.tevSwapTable[1], (TevSwap{0, 0, 0, 3}));
  EXPECT_EQ(state.tevSwapTable[2], (TevSwap{1, 1, 1, 3}));
  EXPECT_EQ(state.tevSwapTable[3], (TevSwap{2, 2, 2, 3}));
  for (const TexMapState& map : state.textures) {
    EXPECT_EQ(map.image0, 0xFFFFFFFFu);
    EXPECT_EQ(map.format, 0xFFFFFFFFu);
    EXPECT_EQ(map.width, 0u);
    EXPECT_EQ(map.objId, 0u);
  }
  EXPECT_EQ(state.tluts[19].count, 0);
  for (const ArrayState& array : state.arrays) {
    EXPECT_TRUE(array.littleEndian);
    EXPECT_EQ(array.data, nullptr);
  }
  EXPECT_EQ(sizeof(Light), 80u);
}

TEST(GxStateStart, UnresolvedTextureMapGivesAnEmptyBinding) {
  const dadaza::gfx::TextureBind& bind = get_texture(GX_TEXMAP5);
  EXPECT_EQ(bind.texture, nullptr);
  EXPECT_EQ(bind.generation, 0u);
  EXPECT_EQ(&bind, &g_gxState.textureBinds[5]);
}

TEST(TextureObject, EffectiveSizeAndFormatComeFromTheFieldsOrImage0) {
  struct Case {
    uint32_t image0;
    uint32_t width;
    uint32_t height;
    uint32_t format;
    uint32_t expectedWidth;
    uint32_t expectedHeight;
    uint32_t expectedFormat;
  };
  const Case cases[] = {
      {0x88007CFF, 0, 0, 0xFFFFFFFF, 256, 32, 0},
      {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0, 0, 0xF},
      {0x88E07CFF, 0, 0, 0xFFFFFFFF, 256, 32, 0xE},
      {0x88007CFF, 64, 16, GX_TF_RGBA8, 64, 16, GX_TF_RGBA8},
  };
  for (const Case& c : cases) {
    GXTexObj_ obj{};
    obj.image0 = c.image0;
    obj.width = c.width;
    obj.height = c.height;
    obj.format = c.format;
    EXPECT_EQ(effective_width(obj), c.expectedWidth) << std::hex << c.image0;
    EXPECT_EQ(effective_height(obj), c.expectedHeight) << std::hex << c.image0;
    EXPECT_EQ(effective_format(obj), c.expectedFormat) << std::hex << c.image0;
  }
}

TEST(TextureObject, LodRangeWordHoldsSixteenths) {
  dadaza::gfx::TextureBind bind;
  bind.texObj.mode0 = (6 << 5) | 1;  // linear mip linear, repeat S
  bind.texObj.mode1 = 0x00009000;
  wgpu::SamplerDescriptor desc = bind.get_descriptor();
  EXPECT_FLOAT_EQ(desc.lodMinClamp, 0.0f);
  EXPECT_FLOAT_EQ(desc.lodMaxClamp, 9.0f);
  EXPECT_EQ(desc.addressModeU, wgpu::AddressMode::Repeat);
  EXPECT_EQ(desc.addressModeV, wgpu::AddressMode::ClampToEdge);
  EXPECT_EQ(desc.minFilter, wgpu::FilterMode::Linear);
  EXPECT_EQ(desc.mipmapFilter, wgpu::MipmapFilterMode::Linear);
  // Without mipmaps the LOD range is empty.
  bind.texObj.mode0 = 4 << 5;
  desc = bind.get_descriptor();
  EXPECT_FLOAT_EQ(desc.lodMaxClamp, 0.0f);
  EXPECT_EQ(desc.mipmapFilter, wgpu::MipmapFilterMode::Undefined);
}

TEST(BindingGeneration, InvalidationsAndClearsAdvanceItWhenApplied) {
  gx_test::reset_gx();
  EXPECT_EQ(texture::current_bind_generation(), 1u);
  texture::invalidate_bindings();
  texture::invalidate_bindings();
  clear_static_texture_cache();
  EXPECT_EQ(texture::current_bind_generation(), 4u);
  EXPECT_EQ(texture::current_bind_generation(), 4u);
  texture::invalidate_bindings();
  texture::end_frame();
  EXPECT_EQ(texture::frame_count(), 1u);
  EXPECT_EQ(texture::current_bind_generation(), 5u);
  texture::shutdown();
  EXPECT_EQ(texture::current_bind_generation(), 1u);
  EXPECT_EQ(texture::frame_count(), 0u);
}

}  // namespace
