#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "webgpu/layer/gl/tests/gl_test_support.hpp"
#include "webgpu/backends.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(gpu.open(wgpu::BackendType::OpenGL, why)) << why;
  }
  void TearDown() override { EXPECT_TRUE(gpu.errors.messages.empty()) << gpu.errors.messages.front(); }

  gl_test::Gpu gpu;
};

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

TEST_F(GlDevice, AdapterDescribesTheContextAndComesBeforeTheNullDevice) {
  wgpu::AdapterInfo info;
  ASSERT_EQ(gpu.adapter.GetInfo(&info), wgpu::Status::Success);
  EXPECT_EQ(info.backendType, wgpu::BackendType::OpenGL);
  // Tests run on Mesa's llvmpipe, a CPU rasteriser.
  EXPECT_EQ(info.adapterType, wgpu::AdapterType::CPU);
  EXPECT_NE(std::string_view(info.device).find("llvmpipe"), std::string_view::npos);
  EXPECT_NE(std::string_view(info.description).find("OpenGL 4.5"), std::string_view::npos);
  EXPECT_TRUE(gpu.adapter.HasFeature(wgpu::FeatureName::DualSourceBlending));
  wgpu::Limits limits;
  ASSERT_EQ(gpu.adapter.GetLimits(&limits), wgpu::Status::Success);
  EXPECT_GE(limits.maxTextureDimension2D, 8192u);
  EXPECT_EQ(limits.minUniformBufferOffsetAlignment, 256u);
  auto backends = dadaza::webgpu::compiled_backends();
  ASSERT_GE(backends.size(), 2u);
  EXPECT_EQ(backends.front(), WGPUBackendType_OpenGL);
  EXPECT_EQ(backends.back(), WGPUBackendType_Null);
}

TEST_F(GlDevice, BuffersKeepTheirBytesThroughMapsWritesCopiesAndClears) {
  std::vector<uint8_t> pattern(64);
  for (size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<uint8_t>(i * 3);
  }
  wgpu::Buffer source = gpu.buffer_with(pattern.data(), 64, wgpu::BufferUsage::CopySrc | wgpu::BufferUsage::CopyDst);
  uint32_t word = 0xAABBCCDD;
  gpu.queue.WriteBuffer(source, 60, &word, 4);
  wgpu::Buffer readback = gpu.buffer(64, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  encoder.CopyBufferToBuffer(source, 0, readback, 0, 64);
  encoder.ClearBuffer(readback, 8, 8);
  gpu.submit(encoder);
  std::vector<uint8_t> got = gpu.read(readback, 64);
  ASSERT_EQ(got.size(), 64u);
  for (size_t i = 0; i < 60; ++i) {
    EXPECT_EQ(got[i], i >= 8 && i < 16 ? 0 : pattern[i]) << i;
  }
  EXPECT_EQ(got[60], 0xDD);
  EXPECT_EQ(got[63], 0xAA);

  // A write mapping of a MapWrite buffer reaches the GPU again.
  wgpu::Buffer staging = gpu.buffer(16, wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc);
  bool mapped = false;
  wgpu::Future future = staging.MapAsync(wgpu::MapMode::Write, 0, 16, wgpu::CallbackMode::WaitAnyOnly,
                                         [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                                           mapped = s == wgpu::MapAsyncStatus::Success;
                                         });
  wgpu::FutureWaitInfo wait{future};
  gpu.instance.WaitAny(1, &wait, 0);
  ASSERT_TRUE(mapped);
  std::memset(staging.GetMappedRange(0, 16), 0x5A, 16);
  staging.Unmap();
  encoder = gpu.device.CreateCommandEncoder();
  encoder.CopyBufferToBuffer(staging, 0, readback, 0, 16);
  gpu.submit(encoder);
  got = gpu.read(readback, 64);
  EXPECT_EQ(got[0], 0x5A);
  EXPECT_EQ(got[15], 0x5A);
  EXPECT_EQ(got[16], pattern[16]);
}

TEST_F(GlDevice, TexturesTakeRowsWithA256BytePitchAndGiveThemBack) {
  constexpr uint32_t w = 5;
  constexpr uint32_t h = 3;
  std::vector<uint8_t> rows(256 * h, 0xEE);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w * 4; ++x) {
      rows[y * 256 + x] = static_cast<uint8_t>(y * 40 + x);
    }
  }
  wgpu::Texture texture = gpu.texture(w, h, wgpu::TextureFormat::RGBA8Unorm,
                                      wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::CopySrc);
  wgpu::Buffer upload = gpu.buffer_with(rows.data(), rows.size(), wgpu::BufferUsage::CopySrc);
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::TexelCopyBufferInfo source;
  source.buffer = upload;
  source.layout.bytesPerRow = 256;
  source.layout.rowsPerImage = h;
  wgpu::TexelCopyTextureInfo destination;
  destination.texture = texture;
  wgpu::Extent3D size{w, h, 1};
  encoder.CopyBufferToTexture(&source, &destination, &size);
  gpu.submit(encoder);
  std::vector<uint32_t> texels = gpu.read_rgba8(texture, w, h);
  ASSERT_EQ(texels.size(), w * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t b = y * 40 + x * 4;
      EXPECT_EQ(texels[y * w + x], b | (b + 1) << 8 | (b + 2) << 16 | (b + 3) << 24) << x << "," << y;
    }
  }

  // Queue writes with a tight pitch land the same way; a BGRA texture keeps its byte order.
  wgpu::Texture bgra = gpu.texture(2, 1, wgpu::TextureFormat::BGRA8Unorm,
                                   wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::CopySrc);
  const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  wgpu::TexelCopyTextureInfo target;
  target.texture = bgra;
  wgpu::TexelCopyBufferLayout layout;
  layout.bytesPerRow = 8;
  wgpu::Extent3D two{2, 1, 1};
  gpu.queue.WriteTexture(&target, pixels, sizeof(pixels), &layout, &two);
  std::vector<uint32_t> back = gpu.read_rgba8(bgra, 2, 1);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], 0x04030201u);
  EXPECT_EQ(back[1], 0x08070605u);
}

TEST_F(GlDevice, BlockCompressedLevelsTakeBlockRowsAndGiveThemBack) {
  // Mesa's llvmpipe offers S3TC; RGTC and BPTC are core.
  ASSERT_TRUE(gpu.device.HasFeature(wgpu::FeatureName::TextureCompressionBC));
  wgpu::TextureDescriptor desc;
  desc.size = {12, 8, 1};
  desc.mipLevelCount = 2;
  desc.format = wgpu::TextureFormat::BC1RGBAUnorm;
  desc.usage = wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::TextureBinding;
  wgpu::Texture texture = gpu.device.CreateTexture(&desc);
  // Level 0: 3 x 2 blocks of 8 bytes; level 1 (6 x 4 texels): 2 x 1 blocks, the second one partly outside.
  auto blocks = [](size_t count, uint8_t seed) {
    std::vector<uint8_t> out(count * 8);
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return out;
  };
  std::vector<uint8_t> level0 = blocks(6, 3);
  std::vector<uint8_t> level1 = blocks(2, 101);
  std::vector<uint8_t> pitched(256 * 2, 0xEE);
  std::memcpy(pitched.data(), level0.data(), 24);
  std::memcpy(pitched.data() + 256, level0.data() + 24, 24);
  wgpu::Buffer upload = gpu.buffer_with(pitched.data(), pitched.size(), wgpu::BufferUsage::CopySrc);
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::TexelCopyBufferInfo source;
  source.buffer = upload;
  source.layout.bytesPerRow = 256;
  source.layout.rowsPerImage = 2;
  wgpu::TexelCopyTextureInfo destination;
  destination.texture = texture;
  wgpu::Extent3D size0{12, 8, 1};
  encoder.CopyBufferToTexture(&source, &destination, &size0);
  gpu.submit(encoder);
  wgpu::TexelCopyTextureInfo target;
  target.texture = texture;
  target.mipLevel = 1;
  wgpu::TexelCopyBufferLayout layout;
  layout.bytesPerRow = 16;
  wgpu::Extent3D size1{8, 4, 1};
  gpu.queue.WriteTexture(&target, level1.data(), level1.size(), &layout, &size1);

  auto read_level = [&](uint32_t level, wgpu::Extent3D extent, size_t rowBytes, size_t rows) {
    wgpu::Buffer readback = gpu.buffer(256 * rows, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
    wgpu::CommandEncoder copy = gpu.device.CreateCommandEncoder();
    wgpu::TexelCopyTextureInfo from;
    from.texture = texture;
    from.mipLevel = level;
    wgpu::TexelCopyBufferInfo to;
    to.buffer = readback;
    to.layout.bytesPerRow = 256;
    to.layout.rowsPerImage = static_cast<uint32_t>(rows);
    copy.CopyTextureToBuffer(&from, &to, &extent);
    gpu.submit(copy);
    std::vector<uint8_t> bytes = gpu.read(readback, 256 * rows);
    std::vector<uint8_t> out;
    for (size_t y = 0; y < rows && !bytes.empty(); ++y) {
      out.insert(out.end(), bytes.begin() + y * 256, bytes.begin() + y * 256 + rowBytes);
    }
    return out;
  };
  EXPECT_EQ(read_level(0, size0, 24, 2), level0);
  EXPECT_EQ(read_level(1, size1, 16, 1), level1);
}

const char* kTriangleShader = R"(
struct Out {
  @builtin(position) position: vec4f,
  @location(0) color: vec4f,
}

@vertex fn vs(@builtin(vertex_index) i: u32) -> Out {
  var corners = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(1.0, 1.0), vec2f(-1.0, -1.0));
  var out: Out;
  out.position = vec4f(corners[i], 0.0, 1.0);
  out.color = vec4f(1.0, 0.0, 0.0, 1.0);
  return out;
}

@fragment fn fs(in: Out) -> @location(0) vec4f {
  return in.color;
}
)";

TEST_F(GlDevice, APipelineDrawsIntoAClearedTarget) {
  constexpr uint32_t n = 16;
  wgpu::Texture target = gpu.texture(n, n, wgpu::TextureFormat::RGBA8Unorm,
                                     wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
  wgpu::ShaderModule module = gpu.module(kTriangleShader);
  wgpu::ColorTargetState color;
  color.format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.targetCount = 1;
  fragment.targets = &color;
  wgpu::RenderPipelineDescriptor desc;
  desc.vertex.module = module;
  desc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = gpu.device.CreateRenderPipeline(&desc);

  wgpu::RenderPassColorAttachment attachment;
  attachment.view = target.CreateView();
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  attachment.clearValue = {0.0, 0.0, 1.0, 1.0};
  wgpu::RenderPassDescriptor pass;
  pass.colorAttachmentCount = 1;
  pass.colorAttachments = &attachment;
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
  render.SetPipeline(pipeline);
  render.Draw(3, 1, 0, 0);
  render.End();
  gpu.submit(encoder);

  std::vector<uint32_t> texels = gpu.read_rgba8(target, n, n);
  ASSERT_EQ(texels.size(), n * n);
  // The triangle covers the upper-left half: NDC +y is the texture's row 0.
  EXPECT_EQ(texels[0], kRed);
  EXPECT_EQ(texels[n - 2], kRed);
  EXPECT_EQ(texels[(n - 2) * n], kRed);
  EXPECT_EQ(texels[n * n - 1], kBlue);
  EXPECT_NE(texels[n - 1 + (n - 1) * n], kGreen);
}

}  // namespace

namespace {

TEST_F(GlDevice, AClearDrawWritesOnlyItsMaskedChannels) {
  const char* shader = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  var corners = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  return vec4f(corners[i], 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f { return vec4f(0.2, 0.4, 0.6, 0.8); }
)";
  struct Case {
    wgpu::ColorWriteMask mask;
    uint32_t expected;  // over a clear of (0, 1, 1, 0)
  };
  const Case cases[] = {
      {wgpu::ColorWriteMask::Red | wgpu::ColorWriteMask::Alpha, 0xCCFFFF33u},
      {wgpu::ColorWriteMask::Green, 0x00FF6600u},
      {wgpu::ColorWriteMask::All, 0xCC996633u},
  };
  wgpu::ShaderModule module = gpu.module(shader);
  for (const Case& c : cases) {
    wgpu::ColorTargetState color;
    color.format = wgpu::TextureFormat::RGBA8Unorm;
    color.writeMask = c.mask;
    wgpu::FragmentState fragment;
    fragment.module = module;
    fragment.targetCount = 1;
    fragment.targets = &color;
    wgpu::RenderPipelineDescriptor desc;
    desc.vertex.module = module;
    desc.fragment = &fragment;
    wgpu::RenderPipeline pipeline = gpu.device.CreateRenderPipeline(&desc);
    wgpu::Texture target = gpu.texture(8, 8, wgpu::TextureFormat::RGBA8Unorm,
                                       wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
    wgpu::RenderPassColorAttachment attachment;
    attachment.view = target.CreateView();
    attachment.loadOp = wgpu::LoadOp::Clear;
    attachment.storeOp = wgpu::StoreOp::Store;
    attachment.clearValue = {0, 1, 1, 0};
    wgpu::RenderPassDescriptor pass;
    pass.colorAttachmentCount = 1;
    pass.colorAttachments = &attachment;
    wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
    wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
    render.SetPipeline(pipeline);
    render.Draw(3, 1, 0, 0);
    render.End();
    gpu.submit(encoder);
    std::vector<uint32_t> texels = gpu.read_rgba8(target, 8, 8);
    ASSERT_EQ(texels.size(), 64u);
    EXPECT_EQ(texels[27], c.expected) << std::hex << static_cast<uint32_t>(c.mask);
  }
}

}  // namespace

namespace {

TEST(GlAdapter, AWindowThatIsNotX11IsNotAvailable) {
  dadaza::webgpu::gl::register_backend();
  wgpu::Instance instance = wgpu::CreateInstance();
  int fakeDisplay = 0;
  int fakeSurface = 0;
  wgpu::SurfaceSourceWaylandSurface wayland;
  wayland.display = &fakeDisplay;
  wayland.surface = &fakeSurface;
  wgpu::SurfaceDescriptor desc;
  desc.nextInChain = &wayland;
  wgpu::Surface surface = instance.CreateSurface(&desc);
  ASSERT_TRUE(surface);
  wgpu::RequestAdapterOptions options;
  options.backendType = wgpu::BackendType::OpenGL;
  options.compatibleSurface = surface;
  wgpu::RequestAdapterStatus status{};
  std::string message;
  wgpu::Adapter adapter;
  instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestAdapterStatus s, wgpu::Adapter a, wgpu::StringView m) {
                            status = s;
                            adapter = std::move(a);
                            message = std::string(std::string_view(m));
                          });
  EXPECT_FALSE(adapter);
  EXPECT_EQ(status, wgpu::RequestAdapterStatus::Unavailable);
  EXPECT_EQ(message, "Backend OpenGL is not available: OpenGL presents only into X11 windows");
}

}  // namespace

namespace {

TEST_F(GlDevice, AComputeDispatchWritesStorageWithADynamicOffsetAndImmediates) {
  const char* shader = R"(
struct Push {
  add: u32,
  pad: u32,
}
var<immediate> push: Push;

@group(0) @binding(0) var<storage, read> src: array<u32>;
@group(0) @binding(1) var<storage, read_write> dst: array<u32>;

@compute @workgroup_size(4)
fn main(@builtin(global_invocation_id) gid: vec3u) {
  let i = gid.x;
  if (i < arrayLength(&dst)) {
    dst[i] = src[i] * 2u + push.add;
  }
}
)";
  wgpu::ShaderModule module = gpu.module(shader);
  wgpu::BindGroupLayoutEntry entries[2];
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Compute;
  entries[0].buffer.type = wgpu::BufferBindingType::ReadOnlyStorage;
  entries[0].buffer.hasDynamicOffset = true;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Compute;
  entries[1].buffer.type = wgpu::BufferBindingType::Storage;
  wgpu::BindGroupLayoutDescriptor groupLayoutDesc;
  groupLayoutDesc.entryCount = 2;
  groupLayoutDesc.entries = entries;
  wgpu::BindGroupLayout groupLayout = gpu.device.CreateBindGroupLayout(&groupLayoutDesc);
  wgpu::PipelineLayoutDescriptor layoutDesc;
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &groupLayout;
  layoutDesc.immediateSize = 8;
  wgpu::PipelineLayout layout = gpu.device.CreatePipelineLayout(&layoutDesc);
  wgpu::ComputePipelineDescriptor pipelineDesc;
  pipelineDesc.layout = layout;
  pipelineDesc.compute.module = module;
  wgpu::ComputePipeline pipeline = gpu.device.CreateComputePipeline(&pipelineDesc);

  // The source words of interest start 256 bytes in, reached through the dynamic offset.
  std::vector<uint32_t> source(64 + 8, 999);
  for (uint32_t i = 0; i < 8; ++i) {
    source[64 + i] = i + 1;
  }
  wgpu::Buffer src = gpu.buffer_with(source.data(), source.size() * 4, wgpu::BufferUsage::Storage);
  wgpu::Buffer dst = gpu.buffer(32, wgpu::BufferUsage::Storage | wgpu::BufferUsage::CopySrc);
  wgpu::BindGroupEntry bound[2];
  bound[0].binding = 0;
  bound[0].buffer = src;
  bound[0].size = 32;
  bound[1].binding = 1;
  bound[1].buffer = dst;
  bound[1].size = 32;
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.layout = groupLayout;
  groupDesc.entryCount = 2;
  groupDesc.entries = bound;
  wgpu::BindGroup group = gpu.device.CreateBindGroup(&groupDesc);
  wgpu::Buffer readback = gpu.buffer(32, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);

  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::ComputePassEncoder compute = encoder.BeginComputePass();
  compute.SetPipeline(pipeline);
  uint32_t offset = 256;
  compute.SetBindGroup(0, group, 1, &offset);
  uint32_t push[2] = {100, 0};
  compute.SetImmediates(0, push, sizeof(push));
  compute.DispatchWorkgroups(2, 1, 1);
  compute.End();
  encoder.CopyBufferToBuffer(dst, 0, readback, 0, 32);
  gpu.submit(encoder);
  std::vector<uint8_t> bytes = gpu.read(readback, 32);
  ASSERT_EQ(bytes.size(), 32u);
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + i * 4, 4);
    EXPECT_EQ(word, (i + 1) * 2 + 100) << i;
  }
}

}  // namespace

namespace {

TEST_F(GlDevice, InstanceIndicesStartAtTheDrawsFirstInstance) {
  const char* shader = R"(
struct VOut {
  @builtin(position) position: vec4f,
  @location(0) @interpolate(flat) instance: u32,
}
@vertex fn vs(@builtin(vertex_index) v: u32, @builtin(instance_index) i: u32) -> VOut {
  var corners = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  var out: VOut;
  out.position = vec4f(corners[v], 0.0, 1.0);
  out.instance = i;
  return out;
}
@fragment fn fs(in: VOut) -> @location(0) vec4u { return vec4u(in.instance, 0u, 0u, 1u); }
)";
  wgpu::ShaderModule module = gpu.module(shader);
  wgpu::ColorTargetState color;
  color.format = wgpu::TextureFormat::R32Uint;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.targetCount = 1;
  fragment.targets = &color;
  wgpu::RenderPipelineDescriptor desc;
  desc.vertex.module = module;
  desc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = gpu.device.CreateRenderPipeline(&desc);
  wgpu::Texture target =
      gpu.texture(4, 4, wgpu::TextureFormat::R32Uint, wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = target.CreateView();
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  wgpu::RenderPassDescriptor pass;
  pass.colorAttachmentCount = 1;
  pass.colorAttachments = &attachment;
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
  render.SetPipeline(pipeline);
  render.Draw(3, 1, 0, 7);
  render.End();
  gpu.submit(encoder);
  std::vector<uint32_t> words = gpu.read_rgba8(target, 4, 4);  // one 32-bit word per texel either way
  ASSERT_EQ(words.size(), 16u);
  EXPECT_EQ(words[5], 7u);
}

}  // namespace
