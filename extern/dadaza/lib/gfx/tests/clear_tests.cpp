#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/clear.hpp"
#include "gfx/gfx.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace {

namespace gfx = dadaza::gfx;
namespace clear = dadaza::gfx::clear;
namespace null = dadaza::webgpu::null;

gfx::RenderTargetLayout layout_of(bool normals, wgpu::TextureFormat depth) {
  gfx::RenderTargetLayout layout;
  layout.colorCount = normals ? 2 : 1;
  layout.colors[0] = {gfx::ColorTargetKind::SceneColor, wgpu::TextureFormat::RGBA8Unorm, 640, 480};
  if (normals) {
    layout.colors[1] = {gfx::ColorTargetKind::SceneNormals, wgpu::TextureFormat::RGBA8Unorm, 640, 480};
  }
  layout.depthFormat = depth;
  gfx::finalize_render_target_layout(layout);
  return layout;
}

// Pipelines are made on the null device, which checks each shader text and pipeline against its module.
class ClearPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    null::clear_call_log();
  }
  void TearDown() override {
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  SDL_Window* window = nullptr;

  std::string pipeline_call(const clear::PipelineConfig& config, const gfx::RenderTargetLayout& layout) {
    null::clear_call_log();
    wgpu::RenderPipeline pipeline = clear::create_pipeline(config, layout);
    EXPECT_TRUE(pipeline);
    auto calls = null::calls_named("DeviceCreateRenderPipeline");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(null::count_calls("DevicePushErrorScope"), 0u);
    return calls.empty() ? std::string() : calls.back().args + " -> " + calls.back().result;
  }
};

TEST(ClearShader, OutputsFollowTheFlagsAndTheNormalsTargets) {
  struct Case {
    bool color, alpha, depth, normals;
    bool colorOutput, normalOutput;
  };
  const Case cases[] = {
      {true, true, true, true, true, true},    {true, false, false, true, true, false},
      {false, true, false, false, true, false}, {false, false, true, false, false, false},
      {false, false, true, true, false, true}, {false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    std::string text = clear::shader_source({5, c.color, c.alpha, c.depth, 0},
                                            layout_of(c.normals, wgpu::TextureFormat::Depth32Float));
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("@location(0) color: vec4f,") != std::string::npos, c.colorOutput);
    EXPECT_EQ(text.find("@location(1) normal1: vec4f,") != std::string::npos, c.normalOutput);
    EXPECT_EQ(text.find("out.normal1 = vec4f(0.0);") != std::string::npos, c.normalOutput);
    if (!c.colorOutput && !c.normalOutput) {
      EXPECT_NE(text.find("\n@fragment\nfn fs_main() {\n}\n"), std::string::npos);
    }
  }
}

TEST(ClearShader, WriteMaskPerChannelSelection) {
  using M = wgpu::ColorWriteMask;
  EXPECT_EQ(clear::clear_write_mask(true, true), M::All);
  EXPECT_EQ(clear::clear_write_mask(true, false), M::Red | M::Green | M::Blue);
  EXPECT_EQ(clear::clear_write_mask(false, true), M::Alpha);
  EXPECT_EQ(clear::clear_write_mask(false, false), M::None);
}

TEST_F(ClearPipeline, DepthOnlyHasNoFragmentOutputsAndWritesNoColour) {
  std::string call = pipeline_call({5, false, false, true, 0}, layout_of(false, wgpu::TextureFormat::Depth32Float));
  EXPECT_NE(call.find("writeMask=None"), std::string::npos) << call;
  EXPECT_NE(call.find("depthWriteEnabled=True"), std::string::npos) << call;
  EXPECT_NE(call.find("depthCompare=Always"), std::string::npos) << call;
  EXPECT_NE(call.find("EFB Clear Pipeline (color false, alpha false, depth true)"), std::string::npos) << call;
}

TEST_F(ClearPipeline, NormalsAreZeroedOnlyWithDepth) {
  std::string withDepth =
      pipeline_call({5, true, true, true, 0}, layout_of(true, wgpu::TextureFormat::Depth32Float));
  // Target 0 blends the constant in; target 1 (normals) is written whole.
  EXPECT_NE(withDepth.find("srcFactor=Constant, dstFactor=Zero"), std::string::npos) << withDepth;
  size_t second = withDepth.find("format=RGBA8Unorm", withDepth.find("format=RGBA8Unorm") + 1);
  ASSERT_NE(second, std::string::npos) << withDepth;
  EXPECT_NE(withDepth.find("writeMask=Red|Green|Blue|Alpha}", second), std::string::npos) << withDepth;

  std::string without =
      pipeline_call({5, true, false, false, 0}, layout_of(true, wgpu::TextureFormat::Depth32Float));
  second = without.find("format=RGBA8Unorm", without.find("format=RGBA8Unorm") + 1);
  ASSERT_NE(second, std::string::npos) << without;
  EXPECT_NE(without.find("writeMask=None", second), std::string::npos) << without;
  EXPECT_NE(without.find("depthWriteEnabled=False"), std::string::npos) << without;
}

TEST_F(ClearPipeline, NoDepthFormatMeansNoDepthStencilState) {
  for (bool depth : {false, true}) {
    std::string call = pipeline_call({5, true, true, depth, 0}, layout_of(false, wgpu::TextureFormat::Undefined));
    EXPECT_NE(call.find("depthStencil=null"), std::string::npos) << call;
  }
}

TEST_F(ClearPipeline, EncodeSetsTheConstantDepthAndScissorAndSkipsAPipelineStillCompiling) {
  gfx::RenderTargetLayout layout = layout_of(false, wgpu::TextureFormat::Depth32Float);
  wgpu::RenderPipeline pipeline = clear::create_pipeline({5, true, true, true, 0}, layout);
  wgpu::Device device = gfx::device();
  wgpu::TextureDescriptor colorDesc;
  colorDesc.size = {640, 480, 1};
  colorDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  colorDesc.usage = wgpu::TextureUsage::RenderAttachment;
  wgpu::Texture color = device.CreateTexture(&colorDesc);
  wgpu::TextureDescriptor depthDesc = colorDesc;
  depthDesc.format = wgpu::TextureFormat::Depth32Float;
  wgpu::Texture depth = device.CreateTexture(&depthDesc);
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = color.CreateView();
  attachment.loadOp = wgpu::LoadOp::Load;
  attachment.storeOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDepthStencilAttachment depthAttachment;
  depthAttachment.view = depth.CreateView();
  depthAttachment.depthLoadOp = wgpu::LoadOp::Load;
  depthAttachment.depthStoreOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDescriptor passDesc;
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  passDesc.depthStencilAttachment = &depthAttachment;
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  clear::DrawData data{1, {0.25, 0.5, 0.75, 1.0}, 0.5f, 8, 16, 32, 64};
  null::clear_call_log();
  clear::encode(data, nullptr, pass, {640, 480, 1});
  EXPECT_TRUE(null::call_log().empty());
  clear::encode(data, pipeline, pass, {640, 480, 1});
  pass.End();
  auto constant = null::calls_named("RenderPassEncoderSetBlendConstant");
  ASSERT_EQ(constant.size(), 1u);
  EXPECT_NE(constant[0].args.find("r=0.25, g=0.5, b=0.75, a=1"), std::string::npos) << constant[0].args;
  auto viewport = null::calls_named("RenderPassEncoderSetViewport");
  ASSERT_EQ(viewport.size(), 1u);
  EXPECT_NE(viewport[0].args.find("x=0, y=0, width=640, height=480, minDepth=0.5, maxDepth=0.5"), std::string::npos)
      << viewport[0].args;
  auto scissor = null::calls_named("RenderPassEncoderSetScissorRect");
  ASSERT_EQ(scissor.size(), 1u);
  EXPECT_NE(scissor[0].args.find("x=8, y=16, width=32, height=64"), std::string::npos) << scissor[0].args;
  auto draw = null::calls_named("RenderPassEncoderDraw");
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_NE(draw[0].args.find("vertexCount=3, instanceCount=1"), std::string::npos) << draw[0].args;
  wgpu::CommandBuffer commands = encoder.Finish();
  EXPECT_TRUE(commands);
}

}  // namespace
