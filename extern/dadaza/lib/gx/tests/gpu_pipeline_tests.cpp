// Render pipelines from pipeline keys, texture bind groups and the encoding of recorded draws, on the null
// device.
#include <fmt/format.h>

#include "gfx/encoding.hpp"
#include "gpu_test_support.hpp"
#include "gx/shader_info.hpp"

namespace {

using namespace dadaza::gx;
namespace null = dadaza::webgpu::null;
using gx_test::GpuTest;

// One stage passing the vertex colour through.
ShaderConfig pipeline_test_shader() {
  ShaderConfig c;
  c.vtxAttrs[GX_VA_POS] = {GX_DIRECT, 3, GX_F32, 0, 0, 0, 0, 0};
  c.vtxAttrs[GX_VA_CLR0] = {GX_DIRECT, 1, GX_RGBA8, 12, 0, 0, 0, 0};
  c.vertexSize = 16;
  c.colorChannels[0].matSrc = 1;
  c.colorChannels[2].matSrc = 1;
  c.numTevStages = 1;
  c.tevStages[0].colorD = 10;
  c.tevStages[0].alphaD = 5;
  c.tevStages[0].channel = GX_COLOR0A0;
  return c;
}

PipelineConfig base_config() {
  PipelineConfig config{};
  config.shaderConfig = pipeline_test_shader();
  config.depthFunc = 3;
  config.cullMode = 0;
  config.blendMode = 0;
  config.dstAlpha = -1;
  config.depthTest = 1;
  config.depthUpdate = 1;
  config.colorUpdate = 1;
  config.alphaUpdate = 1;
  return config;
}

PipelineConfig constant_alpha_config() {
  PipelineConfig config = base_config();
  config.dstAlpha = 128;
  config.blendMode = 1;
  config.blendFacSrc = 4;
  config.blendFacDst = 5;
  return config;
}

std::vector<null::CallRecord> pipelines_made() { return null::calls_named("DeviceCreateRenderPipeline"); }

class GxPipeline : public GpuTest {};

TEST_F(GxPipeline, ConstantAlphaWithoutDualSourceBuildsAlphaThenMain) {
  auto layout = colour_layout();
  PipelineConfig config = constant_alpha_config();
  dadaza::gfx::CompiledPipeline pipeline = create_pipeline(config, layout);
  ASSERT_TRUE(pipeline.main);
  ASSERT_TRUE(pipeline.alpha);
  auto calls = pipelines_made();
  ASSERT_EQ(calls.size(), 2u);
  uint64_t id = dadaza::gfx::detail::pipeline_id(config, layout);
  EXPECT_TRUE(contains(calls[0].args, fmt::format("GX Pipeline {:x} alpha", id))) << calls[0].args;
  EXPECT_TRUE(contains(calls[1].args, fmt::format("GX Pipeline {:x} main", id))) << calls[1].args;
}

TEST_F(GxPipeline, DualSourceWithOneTargetBuildsOnePipeline) {
  dadaza::webgpu::g_dualSourceBlendingSupported = true;
  dadaza::gfx::CompiledPipeline pipeline = create_pipeline(constant_alpha_config(), colour_layout());
  EXPECT_TRUE(pipeline.main);
  EXPECT_FALSE(pipeline.alpha);
  ASSERT_EQ(pipelines_made().size(), 1u);
  auto modules = null::calls_named("DeviceCreateShaderModule");
  ASSERT_EQ(modules.size(), 1u);
  // Two targets fall back to the separate alpha pipeline.
  null::clear_call_log();
  dadaza::gfx::CompiledPipeline two = create_pipeline(constant_alpha_config(), colour_layout(2));
  EXPECT_TRUE(two.alpha);
}

TEST_F(GxPipeline, ZeroOrNoConstantAlphaIsOnePipeline) {
  for (int32_t dstAlpha : {0, -1}) {
    null::clear_call_log();
    PipelineConfig config = constant_alpha_config();
    config.dstAlpha = dstAlpha;
    dadaza::gfx::CompiledPipeline pipeline = create_pipeline(config, colour_layout());
    EXPECT_TRUE(pipeline.main);
    EXPECT_FALSE(pipeline.alpha);
    EXPECT_EQ(pipelines_made().size(), 1u);
  }
}

TEST_F(GxPipeline, CompareFunctionsAreMirrored) {
  const std::pair<uint32_t, wgpu::CompareFunction> table[] = {
      {0, wgpu::CompareFunction::Never},      {1, wgpu::CompareFunction::Greater},
      {2, wgpu::CompareFunction::Equal},      {3, wgpu::CompareFunction::GreaterEqual},
      {4, wgpu::CompareFunction::Less},       {5, wgpu::CompareFunction::NotEqual},
      {6, wgpu::CompareFunction::LessEqual},  {7, wgpu::CompareFunction::Always},
  };
  for (auto [gx, expected] : table) {
    EXPECT_EQ(to_compare_function(gx), expected) << gx;
  }
  EXPECT_DEATH(to_compare_function(8), "invalid depth fn 8");
}

TEST_F(GxPipeline, DepthStateBiasesAndMasks) {
  struct Case {
    uint8_t depthTest;
    float bias;
    const char* depthWrite;
    const char* compare;
    const char* biasText;
  };
  const Case cases[] = {
      {0, 1.5f, "depthWriteEnabled=False", "depthCompare=Always", "depthBias=-2"},
      {1, -1.5f, "depthWriteEnabled=True", "depthCompare=GreaterEqual", "depthBias=2"},
  };
  for (const Case& c : cases) {
    null::clear_call_log();
    PipelineConfig config = base_config();
    config.depthTest = c.depthTest;
    config.depthBias = c.bias;
    create_pipeline(config, colour_layout());
    auto calls = pipelines_made();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(contains(calls[0].args, c.depthWrite)) << calls[0].args;
    EXPECT_TRUE(contains(calls[0].args, c.compare)) << calls[0].args;
    EXPECT_TRUE(contains(calls[0].args, c.biasText)) << calls[0].args;
  }
}

TEST_F(GxPipeline, BlendMapping) {
  using F = wgpu::BlendFactor;
  using O = wgpu::BlendOperation;
  struct Case {
    uint32_t mode, src, dst, logic;
    O op;
    F srcFactor, dstFactor;
  };
  const Case cases[] = {
      {0, 0, 0, 0, O::Add, F::One, F::Zero},
      {1, 4, 5, 0, O::Add, F::SrcAlpha, F::OneMinusSrcAlpha},
      {1, 2, 3, 0, O::Add, F::Dst, F::OneMinusSrc},
      {1, 6, 7, 0, O::Add, F::DstAlpha, F::OneMinusDstAlpha},
      {2, 0, 0, 0, O::Add, F::Zero, F::Zero},
      {2, 0, 0, 3, O::Add, F::One, F::Zero},
      {2, 0, 0, 5, O::Add, F::Zero, F::One},
      {2, 0, 0, 1, O::Min, F::One, F::One},   // and: nearest blend
      {2, 0, 0, 7, O::Max, F::One, F::One},   // or
      {2, 0, 0, 12, O::Add, F::One, F::Zero}, // inverted copy: as copy
      {2, 0, 0, 10, O::Add, F::Zero, F::One}, // invert: as no-op
      {3, 0, 0, 0, O::ReverseSubtract, F::One, F::One},
  };
  for (const Case& c : cases) {
    PipelineConfig config = base_config();
    config.blendMode = c.mode;
    config.blendFacSrc = c.src;
    config.blendFacDst = c.dst;
    config.blendLogicOp = c.logic;
    wgpu::BlendState state = to_blend_state(config, DstAlphaMode::None);
    EXPECT_EQ(state.color.operation, c.op) << c.mode << " " << c.logic;
    EXPECT_EQ(state.color.srcFactor, c.srcFactor) << c.mode << " " << c.logic;
    EXPECT_EQ(state.color.dstFactor, c.dstFactor) << c.mode << " " << c.logic;
    EXPECT_EQ(state.alpha.operation, state.color.operation);
  }
  // Dual source swaps in the second source's alpha; a constant alpha blends the constant in.
  PipelineConfig config = constant_alpha_config();
  wgpu::BlendState dual = to_blend_state(config, DstAlphaMode::DualSource);
  EXPECT_EQ(dual.color.srcFactor, F::Src1Alpha);
  EXPECT_EQ(dual.color.dstFactor, F::OneMinusSrc1Alpha);
  EXPECT_EQ(dual.alpha.srcFactor, F::Constant);
  EXPECT_EQ(dual.alpha.dstFactor, F::Zero);
}

TEST_F(GxPipeline, CullAllMakesNoPipeline) {
  PipelineConfig config = base_config();
  config.cullMode = 3;
  dadaza::gfx::CompiledPipeline pipeline = create_pipeline(config, colour_layout());
  EXPECT_FALSE(pipeline.main);
  EXPECT_FALSE(pipeline.alpha);
  EXPECT_EQ(pipelines_made().size(), 0u);
}

TEST_F(GxPipeline, BindGroupsOnlyForSampledMaps) {
  ShaderInfo info{};
  EXPECT_EQ(build_bind_groups(info).textureBindGroup, 0u);

  auto texture = dadaza::gfx::new_static_texture_2d(4, 4, 1, 0x46, std::vector<uint8_t>(64, 0xFF), false, "T");
  state().textureBinds[1].texture = texture;
  info.usedTextures = 1u << 1;
  uint64_t id = build_bind_groups(info).textureBindGroup;
  EXPECT_NE(id, 0u);
  EXPECT_EQ(build_bind_groups(info).textureBindGroup, id);
  // An indirect stage's texture counts as sampled; a bound texture that is not sampled binds the empty one.
  ShaderInfo indirect{};
  indirect.indStageTextures = 1u << 1;
  EXPECT_EQ(build_bind_groups(indirect).textureBindGroup, id);
  ShaderInfo other{};
  other.usedTextures = 1u << 0;
  uint64_t empty = build_bind_groups(other).textureBindGroup;
  EXPECT_NE(empty, id);
  EXPECT_TRUE(dadaza::gfx::find_bind_group(id));
}

TEST_F(GxPipeline, InitializeMakesTheFixedObjects) {
  null::clear_call_log();
  release_gpu_objects();
  initialize();
  auto layouts = null::calls_named("DeviceCreateBindGroupLayout");
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_TRUE(contains(layouts[0].args, "GX Texture Bind Group Layout"));
  EXPECT_TRUE(g_emptyTextureBindGroup);
  auto pipelineLayouts = null::calls_named("DeviceCreatePipelineLayout");
  ASSERT_EQ(pipelineLayouts.size(), 1u);
  EXPECT_TRUE(contains(pipelineLayouts[0].args, "immediateSize=64")) << pipelineLayouts[0].args;
}

class GxRender : public GpuTest {
 protected:
  // Encodes the draw into a pass over an RGBA8 target with depth and returns the pass's calls.
  std::vector<std::string> encode(const DrawData& data) {
    wgpu::TextureDescriptor colourDesc;
    colourDesc.usage = wgpu::TextureUsage::RenderAttachment;
    colourDesc.size = {4, 4, 1};
    colourDesc.format = wgpu::TextureFormat::RGBA8Unorm;
    wgpu::Texture colour = m_device.CreateTexture(&colourDesc);
    wgpu::TextureDescriptor depthDesc = colourDesc;
    depthDesc.format = wgpu::TextureFormat::Depth32Float;
    wgpu::Texture depth = m_device.CreateTexture(&depthDesc);
    wgpu::RenderPassColorAttachment attachment;
    attachment.view = colour.CreateView();
    attachment.loadOp = wgpu::LoadOp::Clear;
    attachment.storeOp = wgpu::StoreOp::Store;
    wgpu::RenderPassDepthStencilAttachment depthAttachment;
    depthAttachment.view = depth.CreateView();
    depthAttachment.depthLoadOp = wgpu::LoadOp::Clear;
    depthAttachment.depthStoreOp = wgpu::StoreOp::Store;
    depthAttachment.depthClearValue = 0.0f;
    wgpu::RenderPassDescriptor passDesc;
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &attachment;
    passDesc.depthStencilAttachment = &depthAttachment;
    wgpu::CommandEncoder encoder = m_device.CreateCommandEncoder();
    wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
    pass.SetBindGroup(0, dadaza::gfx::detail::resources().staticBindGroup, 0, nullptr);
    pass.SetBindGroup(2, g_emptyTextureBindGroup, 0, nullptr);
    dadaza::gfx::detail::reset_bound_pipeline();  // as the encoder does when a pass begins
    null::clear_call_log();
    render(data, pass);
    std::vector<std::string> names = call_names();
    pass.End();
    return names;
  }

  uint64_t pipeline_for(const PipelineConfig& config) {
    return dadaza::gfx::find_pipeline(config, colour_layout());
  }
};

std::vector<std::string> pass_calls(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (name.rfind("RenderPassEncoder", 0) == 0) {
      out.push_back(name.substr(17));
    }
  }
  return out;
}

TEST_F(GxRender, ImmediatesThenBindingsThenTheDraw) {
  DrawData data;
  data.pipeline = pipeline_for(base_config());
  data.idxRange = {0, 12};
  data.idxCount = 6;
  data.instanceCount = 1;
  data.dstAlpha = -1;
  data.stencilRef = 3;
  auto calls = pass_calls(encode(data));
  std::vector<std::string> expected = {"SetImmediates", "SetBindGroup",        "SetIndexBuffer",
                                       "SetStencilReference", "SetPipeline", "DrawIndexed"};
  EXPECT_EQ(calls, expected);
}

TEST_F(GxRender, ConstantAlphaDrawsTwiceAlphaFirst) {
  DrawData data;
  data.pipeline = pipeline_for(constant_alpha_config());
  auto pipelines = pipelines_made();  // compiled when requested
  data.vtxCount = 3;
  data.instanceCount = 1;
  data.dstAlpha = 128;
  auto calls = pass_calls(encode(data));
  std::vector<std::string> expected = {"SetImmediates", "SetBindGroup", "SetIndexBuffer", "SetBlendConstant",
                                       "SetStencilReference", "SetPipeline", "Draw", "SetPipeline", "Draw"};
  EXPECT_EQ(calls, expected);
  ASSERT_EQ(pipelines.size(), 2u);
  EXPECT_TRUE(contains(pipelines[0].args, "alpha"));
}

TEST_F(GxRender, UnknownPipelineSkipsTheDraw) {
  DrawData data;
  data.pipeline = 12345;
  EXPECT_TRUE(pass_calls(encode(data)).empty());
}

TEST_F(GxRender, TextureGroupBoundOnlyWhenTheDrawHasOne) {
  auto texture = dadaza::gfx::new_static_texture_2d(4, 4, 1, 0x46, std::vector<uint8_t>(64, 0xFF), false, "T");
  state().textureBinds[0].texture = texture;
  ShaderInfo info{};
  info.usedTextures = 1;
  DrawData data;
  data.pipeline = pipeline_for(base_config());
  data.textureBindGroup = build_bind_groups(info).textureBindGroup;
  data.vtxCount = 3;
  data.instanceCount = 1;
  auto calls = pass_calls(encode(data));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetBindGroup"), 2);
}

}  // namespace
