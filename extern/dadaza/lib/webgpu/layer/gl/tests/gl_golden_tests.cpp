// Drawings compared with golden images made on Debian 12's Mesa llvmpipe. A golden is remade only on purpose:
//   VELLUMIRE_REMAKE_GOLDENS=1 build/extern/dadaza/lib/webgpu/layer/gl/webgpu_layer_gl_tests --gtest_filter='GlGolden.*'
// writes the drawings into gl/tests/goldens/ (then look at them before committing).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "webgpu/layer/gl/tests/gl_test_support.hpp"
#include "webgpu/layer/gl/tests/png_image.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

constexpr uint32_t kGoldenSize = 64;

const char* kTexturedColouredShader = R"(
@group(0) @binding(0) var image: texture_2d<f32>;
@group(0) @binding(1) var nearest: sampler;

struct VOut {
  @builtin(position) position: vec4f,
  @location(0) color: vec4f,
  @location(1) uv: vec2f,
}

@vertex fn vs(@location(0) p: vec2f, @location(1) color: vec4f, @location(2) uv: vec2f) -> VOut {
  var out: VOut;
  out.position = vec4f(p, 0.0, 1.0);
  out.color = color;
  out.uv = uv;
  return out;
}

@fragment fn fs(in: VOut) -> @location(0) vec4f {
  return textureSample(image, nearest, in.uv) * in.color;
}
)";

struct Vertex {
  float position[2];
  uint8_t color[4];
  float uv[2];
};

// Compares with the golden: at most 2 levels per channel, and at most 0.5 % of the pixels beyond that.
void expect_matches_golden(const std::string& name, const gl_test::Image& drawn) {
  std::string path = std::string(GL_GOLDEN_DIR) + "/" + name + ".png";
  std::string error;
  const char* remake = std::getenv("VELLUMIRE_REMAKE_GOLDENS");
  if (remake != nullptr && std::strcmp(remake, "1") == 0) {
    ASSERT_TRUE(gl_test::write_png(path, drawn, error)) << error;
    return;
  }
  gl_test::Image golden;
  ASSERT_TRUE(gl_test::read_png(path, golden, error)) << path << ": " << error;
  ASSERT_EQ(golden.width, drawn.width);
  ASSERT_EQ(golden.height, drawn.height);
  size_t off = 0;
  for (size_t p = 0; p < golden.rgba.size() / 4; ++p) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int{golden.rgba[p * 4 + c]} - int{drawn.rgba[p * 4 + c]}) > 2) {
        ++off;
        break;
      }
    }
  }
  EXPECT_LE(off * 1000, golden.rgba.size() / 4 * 5) << off << " pixels differ from " << path;
}

class GlGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(gpu.open(wgpu::BackendType::OpenGL, why)) << why;
  }
  void TearDown() override { EXPECT_TRUE(gpu.errors.messages.empty()) << gpu.errors.messages.front(); }

  gl_test::Gpu gpu;
};

TEST_F(GlGolden, TexturedVertexColouredTriangle) {
  // A 4 x 4 checkerboard of white and mid-grey, sampled nearest.
  uint32_t texels[16];
  for (uint32_t i = 0; i < 16; ++i) {
    texels[i] = ((i % 4) + (i / 4)) % 2 == 0 ? 0xFFFFFFFFu : 0xFF808080u;
  }
  wgpu::Texture image = gpu.texture(4, 4, wgpu::TextureFormat::RGBA8Unorm,
                                    wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst);
  wgpu::TexelCopyTextureInfo destination;
  destination.texture = image;
  wgpu::TexelCopyBufferLayout layout;
  layout.bytesPerRow = 16;
  wgpu::Extent3D size{4, 4, 1};
  gpu.queue.WriteTexture(&destination, texels, sizeof(texels), &layout, &size);

  const Vertex vertices[] = {
      {{0.0f, 0.9f}, {255, 0, 0, 255}, {0.5f, 0.0f}},
      {{-0.9f, -0.9f}, {0, 255, 0, 255}, {0.0f, 1.0f}},
      {{0.9f, -0.9f}, {0, 0, 255, 255}, {1.0f, 1.0f}},
  };
  const uint16_t indices[] = {0, 1, 2, 0};
  wgpu::Buffer vertexBuffer = gpu.buffer_with(vertices, sizeof(vertices), wgpu::BufferUsage::Vertex);
  wgpu::Buffer indexBuffer = gpu.buffer_with(indices, sizeof(indices), wgpu::BufferUsage::Index);

  wgpu::BindGroupLayoutEntry entries[2];
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Fragment;
  entries[0].texture.sampleType = wgpu::TextureSampleType::Float;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Fragment;
  entries[1].sampler.type = wgpu::SamplerBindingType::Filtering;
  wgpu::BindGroupLayoutDescriptor groupLayoutDesc;
  groupLayoutDesc.entryCount = 2;
  groupLayoutDesc.entries = entries;
  wgpu::BindGroupLayout groupLayout = gpu.device.CreateBindGroupLayout(&groupLayoutDesc);
  wgpu::PipelineLayoutDescriptor layoutDesc;
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &groupLayout;
  wgpu::PipelineLayout pipelineLayout = gpu.device.CreatePipelineLayout(&layoutDesc);
  wgpu::Sampler sampler = gpu.device.CreateSampler();
  wgpu::BindGroupEntry bound[2];
  bound[0].binding = 0;
  bound[0].textureView = image.CreateView();
  bound[1].binding = 1;
  bound[1].sampler = sampler;
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.layout = groupLayout;
  groupDesc.entryCount = 2;
  groupDesc.entries = bound;
  wgpu::BindGroup group = gpu.device.CreateBindGroup(&groupDesc);

  wgpu::ShaderModule module = gpu.module(kTexturedColouredShader);
  wgpu::VertexAttribute attributes[3];
  attributes[0] = {nullptr, wgpu::VertexFormat::Float32x2, offsetof(Vertex, position), 0};
  attributes[1] = {nullptr, wgpu::VertexFormat::Unorm8x4, offsetof(Vertex, color), 1};
  attributes[2] = {nullptr, wgpu::VertexFormat::Float32x2, offsetof(Vertex, uv), 2};
  wgpu::VertexBufferLayout vertexLayout;
  vertexLayout.arrayStride = sizeof(Vertex);
  vertexLayout.attributeCount = 3;
  vertexLayout.attributes = attributes;
  wgpu::ColorTargetState color;
  color.format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.targetCount = 1;
  fragment.targets = &color;
  wgpu::RenderPipelineDescriptor desc;
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.bufferCount = 1;
  desc.vertex.buffers = &vertexLayout;
  desc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = gpu.device.CreateRenderPipeline(&desc);

  wgpu::Texture target = gpu.texture(kGoldenSize, kGoldenSize, wgpu::TextureFormat::RGBA8Unorm,
                                     wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = target.CreateView();
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  attachment.clearValue = {0.1, 0.1, 0.1, 1.0};
  wgpu::RenderPassDescriptor pass;
  pass.colorAttachmentCount = 1;
  pass.colorAttachments = &attachment;
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
  render.SetPipeline(pipeline);
  render.SetBindGroup(0, group, 0, nullptr);
  render.SetVertexBuffer(0, vertexBuffer, 0, sizeof(vertices));
  render.SetIndexBuffer(indexBuffer, wgpu::IndexFormat::Uint16, 0, sizeof(indices));
  render.DrawIndexed(3, 1, 0, 0, 0);
  render.End();
  gpu.submit(encoder);

  std::vector<uint32_t> texels32 = gpu.read_rgba8(target, kGoldenSize, kGoldenSize);
  ASSERT_EQ(texels32.size(), kGoldenSize * kGoldenSize);
  gl_test::Image drawn{kGoldenSize, kGoldenSize, {}};
  drawn.rgba.resize(texels32.size() * 4);
  std::memcpy(drawn.rgba.data(), texels32.data(), drawn.rgba.size());
  expect_matches_golden("textured_triangle", drawn);
}

TEST_F(GlGolden, IndicesOfBothWidthsWithABaseVertexDrawTheSameQuad) {
  const float corners[] = {9, 9, 9, 9, -1, -1, 1, -1, 1, 1, -1, 1};  // two unused vertices first
  const uint16_t narrow[] = {0, 1, 2, 0, 2, 3};
  const uint32_t wide[] = {0, 1, 2, 0, 2, 3};
  const char* shader = R"(
@vertex fn vs(@location(0) p: vec2f) -> @builtin(position) vec4f { return vec4f(p * 0.5, 0.0, 1.0); }
@fragment fn fs() -> @location(0) vec4f { return vec4f(0.0, 1.0, 0.0, 1.0); }
)";
  wgpu::ShaderModule module = gpu.module(shader);
  wgpu::VertexAttribute attribute{nullptr, wgpu::VertexFormat::Float32x2, 0, 0};
  wgpu::VertexBufferLayout vertexLayout;
  vertexLayout.arrayStride = 8;
  vertexLayout.attributeCount = 1;
  vertexLayout.attributes = &attribute;
  wgpu::ColorTargetState color;
  color.format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.targetCount = 1;
  fragment.targets = &color;
  wgpu::RenderPipelineDescriptor desc;
  desc.vertex.module = module;
  desc.vertex.bufferCount = 1;
  desc.vertex.buffers = &vertexLayout;
  desc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = gpu.device.CreateRenderPipeline(&desc);
  wgpu::Buffer vertexBuffer = gpu.buffer_with(corners, sizeof(corners), wgpu::BufferUsage::Vertex);
  for (bool useWide : {false, true}) {
    wgpu::Buffer indexBuffer = useWide ? gpu.buffer_with(wide, sizeof(wide), wgpu::BufferUsage::Index)
                                       : gpu.buffer_with(narrow, sizeof(narrow), wgpu::BufferUsage::Index);
    wgpu::Texture target = gpu.texture(16, 16, wgpu::TextureFormat::RGBA8Unorm,
                                       wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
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
    render.SetVertexBuffer(0, vertexBuffer, 0, sizeof(corners));
    render.SetIndexBuffer(indexBuffer, useWide ? wgpu::IndexFormat::Uint32 : wgpu::IndexFormat::Uint16, 0,
                          useWide ? sizeof(wide) : sizeof(narrow));
    render.DrawIndexed(6, 1, 0, 2, 0);
    render.End();
    gpu.submit(encoder);
    std::vector<uint32_t> texels = gpu.read_rgba8(target, 16, 16);
    ASSERT_EQ(texels.size(), 256u);
    // The quad covers the middle half of the target.
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 16; ++x) {
        bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
        ASSERT_EQ(texels[y * 16 + x], inside ? 0xFF00FF00u : 0u) << (useWide ? "Uint32 " : "Uint16 ") << x << "," << y;
      }
    }
  }
}

}  // namespace
