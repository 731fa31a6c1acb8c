#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gx/shader_info.hpp"
#include "gx_test_support.hpp"
#include "webgpu/null_device.hpp"

namespace {

using namespace dadaza::gx;
using gx_test::GxTest;

class ShaderFacts : public GxTest {
 protected:
  // One stage whose arguments read nothing, writing colour and alpha to the previous-value register.
  static ShaderConfig one_stage() {
    ShaderConfig config;
    config.numTevStages = 1;
    return config;
  }
  static float float_at(size_t offset) {
    float value;
    std::memcpy(&value, uniform_buffer().data() + offset, 4);
    return value;
  }
  static uint32_t word_at(size_t offset) {
    uint32_t value;
    std::memcpy(&value, uniform_buffer().data() + offset, 4);
    return value;
  }
};

TEST_F(ShaderFacts, EmptyConfigurationHasTheFixedMembersOnly) {
  ShaderConfig config;
  ShaderInfo info = build_shader_info(config);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648));
  EXPECT_EQ(info.uniformSize, 1792u);
  EXPECT_EQ(info.usedTextures | info.usedTexCoords | info.tevRegsFromUniform | info.usedKonstColors, 0u);
  EXPECT_FALSE(info.usesFog);
  EXPECT_FALSE(info.usesLights);
  dadaza::gfx::Range range = build_uniform(info);
  EXPECT_EQ(range, (dadaza::gfx::Range{0, 1648}));
  EXPECT_EQ(uniform_buffer().size(), 1648u);
  EXPECT_EQ(dadaza::gfx::detail::uniform_data().size(), 1648u);
  // Outside a frame the block is built but nothing is pushed.
  end_frame();
  EXPECT_EQ(build_uniform(info), (dadaza::gfx::Range{}));
  begin_frame();
}

TEST_F(ShaderFacts, LineAndPointGroupsUseTheirOwnSizesAndOffsets) {
  state().lineWidth = 12;
  state().pointSize = 3;
  state().lineHalfAspect = true;
  state().lineTexOffset = 4;
  state().pointTexOffset = 5;
  state().texCoordScale[1].lineOffset = true;
  state().texCoordScale[6].pointOffset = true;
  state().renderViewport.width = 1280;
  ShaderConfig config;
  config.lineMode = 3;
  ShaderInfo points = build_shader_info(config);
  EXPECT_EQ(points.lineMode, 3);
  build_uniform(points);
  ASSERT_EQ(uniform_buffer().size(), 1664u);
  EXPECT_EQ(float_at(0), 1280.0f);
  EXPECT_EQ(float_at(16), 0.5f);
  EXPECT_EQ(float_at(20), 1.0f);
  EXPECT_EQ(float_at(24), 1.0f);
  EXPECT_EQ(word_at(28), 1u << 6);
  config.lineMode = 2;
  build_uniform(build_shader_info(config));
  EXPECT_EQ(float_at(16), 2.0f);
  EXPECT_EQ(float_at(20), 0.5f);
  EXPECT_EQ(float_at(24), 0.5f);
  EXPECT_EQ(word_at(28), 1u << 1);
}

TEST_F(ShaderFacts, RegistersComeFromTheBlockOnlyWhenReadBeforeWritten) {
  ShaderConfig alphaOnly = one_stage();
  alphaOnly.tevStages[0].alphaOut = 1;  // register 0, colour not written
  EXPECT_EQ(build_shader_info(alphaOnly).tevRegsFromUniform, 0b0010u);
  ShaderConfig both = alphaOnly;
  both.tevStages[0].colorOut = 1;
  EXPECT_EQ(build_shader_info(both).tevRegsFromUniform, 0u);

  ShaderConfig readFirst = one_stage();
  readFirst.tevStages[0].colorA = 4;  // colour of register 1
  ShaderInfo info = build_shader_info(readFirst);
  EXPECT_EQ(info.tevRegsFromUniform, 0b0100u);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 16));
  ShaderConfig writtenFirst = readFirst;
  writtenFirst.numTevStages = 2;
  writtenFirst.tevStages[1] = writtenFirst.tevStages[0];
  writtenFirst.tevStages[0] = TevStage{};
  writtenFirst.tevStages[0].colorOut = 2;
  writtenFirst.tevStages[0].alphaOut = 2;
  EXPECT_EQ(build_shader_info(writtenFirst).tevRegsFromUniform, 0u);
  // Alpha arguments name registers directly.
  ShaderConfig alphaRead = one_stage();
  alphaRead.tevStages[0].alphaB = 3;
  EXPECT_EQ(build_shader_info(alphaRead).tevRegsFromUniform, 0b1000u);
}

TEST_F(ShaderFacts, KonstSelectionsAndRasterisedChannels) {
  ShaderConfig config = one_stage();
  config.tevStages[0].colorA = 14;
  config.tevStages[0].kcSel = 9;  // a fraction, not a colour
  EXPECT_EQ(build_shader_info(config).usedKonstColors, 0u);
  config.tevStages[0].kcSel = 21;
  EXPECT_EQ(build_shader_info(config).usedKonstColors, 0b10u);
  config.tevStages[0].alphaA = 6;
  config.tevStages[0].kaSel = 31;
  EXPECT_EQ(build_shader_info(config).usedKonstColors, 0b1010u);

  ShaderConfig raster = one_stage();
  raster.tevStages[0].colorA = 10;
  for (uint32_t channel : {6u, 255u, 7u, 8u}) {
    raster.tevStages[0].channel = channel;
    ShaderInfo info = build_shader_info(raster);
    EXPECT_EQ(info.usedColorChannels, 0u) << channel;
    EXPECT_EQ(info.uniformSize, 1792u);
  }
  raster.tevStages[0].channel = GX_COLOR1A1;
  raster.colorChannels[1].matSrc = 1;  // vertex colour: no material member
  raster.colorChannels[3].matSrc = 0;
  ShaderInfo info = build_shader_info(raster);
  EXPECT_EQ(info.usedColorChannels, 0b10u);
  EXPECT_FALSE(info.usesLights);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 16));
}

TEST_F(ShaderFacts, TexturesCoordinatesBumpAndPostMatrices) {
  ShaderConfig config = one_stage();
  config.tevStages[0].colorA = 8;
  config.tevStages[0].texMap = 3;
  config.tevStages[0].texCoord = 2;
  ShaderInfo info = build_shader_info(config);
  EXPECT_EQ(info.usedTextures, 0b1000u);
  EXPECT_EQ(info.usedTexCoords, 0b100u);
  EXPECT_EQ(info.usedPostTexMtxs, 0u);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 16));

  config.tcgs[2].postMtx = 64 + 3 * 4;
  info = build_shader_info(config);
  EXPECT_EQ(info.usedPostTexMtxs, 1u << 4);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 16 + 960));

  config.tcgs[2] = TexGenState{};
  config.tcgs[2].type = 2 + 5;  // bump with light 5
  config.tcgs[2].embossSrc = 6;
  info = build_shader_info(config);
  EXPECT_EQ(info.usedTexCoords, 0b1000100u);
  EXPECT_TRUE(info.usesLights);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 16 + 656));

  config.tevStages[0].texMap = 255;  // no texture: the argument samples nothing
  info = build_shader_info(config);
  EXPECT_EQ(info.usedTextures, 0u);
  EXPECT_EQ(info.usedTexCoords, 0u);
}

TEST_F(ShaderFacts, IndirectStagesUseTheirTexturesAndMatrices) {
  ShaderConfig config = one_stage();
  config.numIndStages = 2;
  config.indStages[1] = {5, 6, 0, 0};  // texCoord 5, texMap 6
  TevStage& stage = config.tevStages[0];
  stage.indStage = 1;
  stage.indMtx = 6;  // matrix 1, S form
  stage.texMap = 2;
  stage.texCoord = 3;
  ShaderInfo info = build_shader_info(config);
  EXPECT_EQ(info.usedIndStages, 0b10u);
  EXPECT_EQ(info.usedTextures, (1u << 2) | (1u << 6));
  EXPECT_EQ(info.indStageTextures, 1u << 6);
  EXPECT_EQ(info.usedTexCoords, (1u << 3) | (1u << 5));
  EXPECT_EQ(info.usedIndTexMtxs, 0b10u);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(1648 + 96 + 32));

  stage.indStage = 2;  // past the indirect stage count: skipped whole
  info = build_shader_info(config);
  EXPECT_EQ(info.usedIndStages | info.usedTextures | info.usedIndTexMtxs, 0u);
}

TEST_F(ShaderFacts, UniformMembersFollowTheTableOrder) {
  ShaderConfig config = one_stage();
  TevStage& stage = config.tevStages[0];
  stage.colorA = 2;   // register 0
  stage.colorB = 8;   // texture 0, coordinate 0
  stage.colorC = 10;  // rasterised colour 0
  stage.colorD = 14;  // konst colour 1
  stage.kcSel = 13;
  stage.texMap = 0;
  stage.texCoord = 0;
  stage.channel = GX_COLOR0A0;
  config.colorChannels[0] = {0, 0, 0, 2, true};
  config.colorChannels[2] = {1, 0, 0, 2, false};
  config.fogType = 2;
  config.tcgs[0].postMtx = 64;
  ShaderInfo info = build_shader_info(config);
  EXPECT_TRUE(info.usesLights);
  EXPECT_TRUE(info.usesFog);
  EXPECT_EQ(info.uniformSize, dadaza::gfx::align_uniform(3424));

  state().proj[0][0] = 5.0f;
  state().proj[2] = {1, 2, 3, 4};
  state().colorRegs[1] = {1, 2, 3, 4};
  state().lights[0].pos.x = 7.0f;
  state().colorChannelState[0] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, 5};
  state().colorChannelConfig[0] = config.colorChannels[0];
  state().colorChannelConfig[2] = config.colorChannels[2];
  state().kcolors[1] = {9, 8, 7, 6};
  state().postMtxs[0][0][0] = 9.0f;
  state().fog.color = {0.25f, 0.5f, 0.75f, 1.0f};
  state().fog.a = 11.0f;
  state().fog.rangeCenter = 100;
  state().fog.rangeK[0] = 64;
  state().fog.rangeK[1] = 128;
  state().texCoordScale[0].sSize = 63;
  state().textureBinds[0].texObj.width = 32;
  state().textureBinds[0].texObj.height = 16;
  state().textureBinds[0].texObj.mode0 = 0xF0u << 9;
  dadaza::gfx::Range range = build_uniform(info);
  ASSERT_EQ(range.size, 3424u);
  EXPECT_EQ(float_at(0), 640.0f);   // render viewport width
  EXPECT_EQ(float_at(12), 480.0f);  // logical viewport height
  EXPECT_EQ(float_at(16), 5.0f);    // proj
  EXPECT_EQ(float_at(48), -1.0f);   // the depth row, negated
  EXPECT_EQ(float_at(60), -4.0f);
  EXPECT_EQ(float_at(1520), 1.0f);  // tevreg0
  EXPECT_EQ(float_at(1536), 7.0f);  // lights
  EXPECT_EQ(word_at(2176), 5u);     // lightState0
  EXPECT_EQ(float_at(2192), 0.5f);  // cc0_amb
  EXPECT_EQ(float_at(2208), 0.1f);  // cc0_mat
  EXPECT_EQ(float_at(2224), 9.0f);  // kcolor1
  EXPECT_EQ(float_at(2240), 9.0f);  // postmtx
  EXPECT_EQ(float_at(3200), 0.25f);  // fog colour
  EXPECT_EQ(float_at(3216), 11.0f);  // fog a
  EXPECT_FLOAT_EQ(float_at(3228), 2.0f * 100.0f / 640.0f - 1.0f);  // range centre
  EXPECT_EQ(float_at(3232), 2.0f);   // k1 first
  EXPECT_EQ(float_at(3236), 1.0f);
  EXPECT_EQ(float_at(3280), 64.0f);  // texcoord_scale
  EXPECT_EQ(float_at(3408), 32.0f);  // tex0_size_bias
  EXPECT_EQ(float_at(3412), 16.0f);
  EXPECT_EQ(float_at(3416), -0.5f);
}

TEST_F(ShaderFacts, IndirectMatricesCarryTheirScale) {
  ShaderConfig config = one_stage();
  config.numIndStages = 1;
  config.tevStages[0].indMtx = 3;
  state().indMtxs[2].cols[0] = {0.5f, -0.5f};
  state().indMtxs[2].cols[2] = {0.25f, 1.0f};
  state().indMtxs[2].scaleExp = -3;
  ShaderInfo info = build_shader_info(config);
  EXPECT_EQ(info.usedIndTexMtxs, 0b100u);
  build_uniform(info);
  size_t mtx = 1520 + 128 + 2 * 32;
  EXPECT_EQ(float_at(mtx), 0.5f);
  EXPECT_EQ(float_at(mtx + 4), -0.5f);
  EXPECT_EQ(float_at(mtx + 16), 0.25f);
  EXPECT_EQ(float_at(mtx + 20), 1.0f);
  EXPECT_EQ(float_at(mtx + 24), 0.125f);
}

TEST_F(ShaderFacts, TextureSizeBiasCorrectsFullFrameCopies) {
  dadaza::gfx::TextureBind bind;
  bind.texObj.image0 = 0xFFFFFFFF;
  bind.texObj.mode0 = 0xF0u << 9;
  EXPECT_EQ(texture_size_bias(bind), (dadaza::Vec4<float>{0, 0, -0.5f, 0}));

  bind.texObj.width = 640;
  bind.texObj.height = 480;
  bind.texObj.mode0 = 0;
  bind.texture = std::make_shared<dadaza::gfx::TextureRef>();
  bind.texture->size = {1280, 960, 1};
  EXPECT_EQ(texture_size_bias(bind).z, 0.0f);  // not a full-frame copy
  bind.texture->isFullFrameCopy = true;
  EXPECT_FLOAT_EQ(texture_size_bias(bind).z, -1.0f);  // twice the logical size, viewports equal
  state().renderViewport.width = 1280;
  state().renderViewport.height = 960;
  EXPECT_FLOAT_EQ(texture_size_bias(bind).z, 0.0f);
}

TEST_F(ShaderFacts, SmallHelpers) {
  const float offsets[] = {0.0f, 1 / 16.0f, 1 / 8.0f, 1 / 4.0f, 1 / 2.0f, 1.0f, 0.0f, 0.0f};
  for (uint32_t code = 0; code < 8; ++code) {
    EXPECT_EQ(tex_offset(code), offsets[code]) << code;
  }
  EXPECT_TRUE(is_alpha_bump_channel(GX_ALPHA_BUMP));
  EXPECT_TRUE(is_alpha_bump_channel(GX_ALPHA_BUMPN));
  EXPECT_FALSE(is_alpha_bump_channel(GX_COLOR_ZERO));
  EXPECT_EQ((dadaza::Vec4<float>{1, 2, 3, 4} * dadaza::Vec4<float>{2, 2, -1, 0}), (dadaza::Vec4<float>{2, 4, -3, 0}));
}

// Every optional member at once: registers, lights, both channels in full, four konst colours, post
// matrices, fog, indirect matrices and eight textures, with the line group.
ShaderConfig largest_config() {
  ShaderConfig config;
  config.lineMode = 1;
  config.fogType = 1;
  config.numIndStages = 1;
  config.numTevStages = 10;
  config.tcgs[0].postMtx = 64;
  for (ColorChannelConfig& channel : config.colorChannels) {
    channel = {0, 0, 0, 2, true};
  }
  auto& stages = config.tevStages;
  stages[0].colorA = 0;
  stages[0].colorB = 2;
  stages[0].colorC = 4;
  stages[0].colorD = 6;
  for (uint32_t c = 0; c < 2; ++c) {
    TevStage& stage = stages[1 + c];
    stage.colorA = 10;
    stage.channel = c == 0 ? GX_COLOR0A0 : GX_COLOR1A1;
    stage.colorB = 14;
    stage.kcSel = 12 + 2 * c;
    stage.alphaA = 6;
    stage.kaSel = 17 + 2 * c;
  }
  for (uint32_t map = 0; map < 8; ++map) {
    TevStage& stage = stages[1 + map];
    stage.colorC = 8;
    stage.texMap = map;
    stage.texCoord = 0;
  }
  stages[9].indMtx = 1;
  return config;
}

TEST_F(ShaderFacts, LargestBlockFitsTheLimitExactly) {
  ShaderConfig config = largest_config();
  ShaderInfo info = build_shader_info(config);
  EXPECT_EQ(info.uniformSize, MaxUniformSize);
  // The block's channel members follow the state the configuration was made from.
  state().colorChannelConfig = config.colorChannels;
  EXPECT_EQ(info.usedTextures, 0xFFu);
  EXPECT_EQ(info.usedKonstColors, 0xFu);
  EXPECT_EQ(info.tevRegsFromUniform, 0xFu);
  EXPECT_EQ(build_uniform(info).size, MaxUniformSize);
}

// A device whose uniform offsets align to 512 bytes: the same block rounds up to 4096.
TEST(ShaderFactsDeathTest, BlockLargerThanTheLimitStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dadaza::gx::check_uniform_size(3840);
  EXPECT_DEATH(dadaza::gx::check_uniform_size(3841), "Uniform size exceeds maximum: 3841 > 3840");

  namespace null = dadaza::webgpu::null;
  null::clear_call_log();
  wgpu::Instance instance = wgpu::CreateInstance(nullptr);
  wgpu::RequestAdapterOptions options;
  options.backendType = wgpu::BackendType::Null;
  wgpu::Adapter adapter;
  instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView) { adapter = std::move(a); });
  ASSERT_TRUE(adapter);
  wgpu::Limits limits;
  limits.minUniformBufferOffsetAlignment = 512;
  wgpu::DeviceDescriptor desc;
  desc.requiredLimits = &limits;
  wgpu::Device device;
  adapter.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { device = std::move(d); });
  ASSERT_TRUE(device);
  dadaza::webgpu::g_device = device;
  EXPECT_EQ(dadaza::gfx::align_uniform(100), 512u);
  EXPECT_EQ(dadaza::gfx::align_uniform(1648), 2048u);
  EXPECT_GE(null::count_calls("DeviceGetLimits"), 2u);
  EXPECT_DEATH(build_shader_info(largest_config()), "Uniform size exceeds maximum: 4096 > 3840");
  dadaza::webgpu::g_device = nullptr;
}

}  // namespace
