// Presentation into a real X11 window, on the X server that scripts/test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/layer/gl/tests/x_window.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

constexpr uint32_t kWindowWidth = 64;
constexpr uint32_t kWindowHeight = 48;

const char* kBandShader = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  var corners = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  return vec4f(corners[i], 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f { return vec4f(1.0, 0.0, 0.0, 1.0); }
)";

TEST(GlWindowSmoke, PresentsAFrameWhoseTopBandIsRed) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    GTEST_SKIP() << "no X display";
  }
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  gl_test::XWindow x;
  ASSERT_TRUE(x.open(kWindowWidth, kWindowHeight));
  dadaza::webgpu::gl::register_backend();
  wgpu::Instance instance = wgpu::CreateInstance();
  wgpu::SurfaceSourceXlibWindow source;
  source.display = x.display();
  source.window = x.window();
  wgpu::SurfaceDescriptor surfaceDesc;
  surfaceDesc.nextInChain = &source;
  wgpu::Surface surface = instance.CreateSurface(&surfaceDesc);
  ASSERT_TRUE(surface);
  wgpu::RequestAdapterOptions options;
  options.backendType = wgpu::BackendType::OpenGL;
  options.compatibleSurface = surface;
  wgpu::Adapter adapter;
  std::string why;
  instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView m) {
                            adapter = std::move(a);
                            why = std::string(std::string_view(m));
                          });
  ASSERT_TRUE(adapter) << why;
  wgpu::Device device;
  adapter.RequestDevice(nullptr, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView m) {
                          device = std::move(d);
                          why = std::string(std::string_view(m));
                        });
  ASSERT_TRUE(device) << why;

  wgpu::SurfaceCapabilities caps;
  ASSERT_EQ(surface.GetCapabilities(adapter, &caps), wgpu::Status::Success);
  ASSERT_EQ(caps.formatCount, 1u);
  EXPECT_EQ(caps.formats[0], wgpu::TextureFormat::RGBA8Unorm);
  wgpu::SurfaceConfiguration config;
  config.device = device;
  config.format = wgpu::TextureFormat::RGBA8Unorm;
  config.usage = wgpu::TextureUsage::RenderAttachment;
  config.width = kWindowWidth;
  config.height = kWindowHeight;
  config.presentMode = wgpu::PresentMode::Fifo;
  surface.Configure(&config);

  wgpu::ShaderModuleDescriptor moduleDesc;
  wgpu::ShaderSourceWGSL wgsl;
  wgsl.code = kBandShader;
  moduleDesc.nextInChain = &wgsl;
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);
  wgpu::ColorTargetState target;
  target.format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor pipelineDesc;
  pipelineDesc.vertex.module = module;
  pipelineDesc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = device.CreateRenderPipeline(&pipelineDesc);

  wgpu::SurfaceTexture frame;
  surface.GetCurrentTexture(&frame);
  ASSERT_TRUE(frame.texture);
  wgpu::RenderPassColorAttachment color;
  color.view = frame.texture.CreateView();
  color.loadOp = wgpu::LoadOp::Clear;
  color.storeOp = wgpu::StoreOp::Store;
  color.clearValue = {0, 0, 1, 1};
  wgpu::RenderPassDescriptor pass;
  pass.colorAttachmentCount = 1;
  pass.colorAttachments = &color;
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
  render.SetPipeline(pipeline);
  render.SetScissorRect(0, 0, kWindowWidth, 16);
  render.Draw(3, 1, 0, 0);
  render.End();
  wgpu::CommandBuffer commands = encoder.Finish();
  device.GetQueue().Submit(1, &commands);
  ASSERT_EQ(surface.Present(), wgpu::Status::Success);
  // The swap reaches the server on its own schedule (slowly on a busy machine): look again for a
  // bounded while, until both bands show.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto shown = [&x] {
    return x.pixel(kWindowWidth / 2, 2) == 0xFF0000u && x.pixel(kWindowWidth / 2, kWindowHeight - 4) == 0x0000FFu;
  };
  do {
    x.sync();
  } while (!shown() && std::chrono::steady_clock::now() < deadline);

  EXPECT_EQ(x.pixel(kWindowWidth / 2, 2), 0xFF0000u);
  EXPECT_EQ(x.pixel(kWindowWidth / 2, 14), 0xFF0000u);
  EXPECT_EQ(x.pixel(kWindowWidth / 2, kWindowHeight - 4), 0x0000FFu);
  surface.Unconfigure();
}

}  // namespace
