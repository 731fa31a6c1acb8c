// Textures on real pixels: the OpenGL backend on Mesa's llvmpipe, headless under SDL's dummy video driver.
// Console textures written by the test encoder are uploaded, drawn texel for texel into a target and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.hpp"
#include "gfx/gfx.hpp"
#include "gfx/texture.hpp"
#include "narwick/gx_enum.h"
#include "testing/texture_encoder.hpp"
#include "webgpu/gpu.hpp"

namespace gl_texture_test {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;

constexpr const char* kGlSampleShader = R"(
@group(0) @binding(0) var src: texture_2d<f32>;

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> @builtin(position) vec4<f32> {
  var positions = array<vec2<f32>, 3>(vec2<f32>(-1.0, 1.0), vec2<f32>(-1.0, -3.0), vec2<f32>(3.0, 1.0));
  return vec4<f32>(positions[index], 0.0, 1.0);
}

@fragment
fn fs_main(@builtin(position) pos: vec4<f32>) -> @location(0) vec4<f32> {
  return textureLoad(src, vec2<i32>(pos.xy), 0);
}
)";

// A patterned image; with `twoColours` each 4 × 4 block holds two colours that RGB565 keeps exactly.
std::vector<uint8_t> gl_pattern(uint32_t width, uint32_t height, bool twoColours) {
  static constexpr std::array<std::array<uint8_t, 4>, 4> kColours = {
      {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}};
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = rgba.data() + (size_t{y} * width + x) * 4;
      if (twoColours) {
        const auto& c = kColours[((x + y) & 1) == 0 ? (x / 4 + y / 4) % 3 : 3];
        std::copy(c.begin(), c.end(), p);
      } else {
        for (uint32_t ch = 0; ch < 4; ++ch) {
          p[ch] = static_cast<uint8_t>(x * 29 + y * 71 + ch * 53 + 7);
        }
      }
    }
  }
  return rgba;
}

// Console CMPR rearranged as host BC1: row-major blocks, little-endian colours and index words.
std::vector<uint8_t> cmpr_as_bc1(const std::vector<uint8_t>& cmpr, uint32_t width, uint32_t height) {
  uint32_t blocksX = (width + 3) / 4;
  uint32_t blocksY = (height + 3) / 4;
  uint32_t tilesX = (width + 7) / 8;
  std::vector<uint8_t> out(size_t{blocksX} * blocksY * 8);
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      const uint8_t* sub = cmpr.data() + (size_t{by / 2} * tilesX + bx / 2) * 32 + ((by & 1) * 2 + (bx & 1)) * 8;
      uint8_t* block = out.data() + (size_t{by} * blocksX + bx) * 8;
      block[0] = sub[1];
      block[1] = sub[0];
      block[2] = sub[3];
      block[3] = sub[2];
      uint32_t word = 0;
      for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
          word |= ((sub[4 + y] >> (6 - 2 * x)) & 3u) << (2 * (4 * y + x));
        }
      }
      for (uint32_t i = 0; i < 4; ++i) {
        block[4 + i] = static_cast<uint8_t>(word >> (8 * i));
      }
    }
  }
  return out;
}

class GlTexture : public gl_fixture::GlDeviceTest {
 protected:
  // Draws every texel of level 0 into an RGBA8 target of the same size and reads the target back.
  std::vector<uint8_t> sample(const gfx::TextureRef& texture) {
    wgpu::Device device = gfx::device();
    uint32_t width = texture.size.width;
    uint32_t height = texture.size.height;

    wgpu::ShaderSourceWGSL source;
    source.code = kGlSampleShader;
    wgpu::ShaderModuleDescriptor moduleDesc;
    moduleDesc.nextInChain = &source;
    moduleDesc.label = "Texture sample module";
    wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);

    wgpu::BindGroupLayoutEntry entry;
    entry.binding = 0;
    entry.visibility = wgpu::ShaderStage::Fragment;
    entry.texture.sampleType = wgpu::TextureSampleType::Float;
    entry.texture.viewDimension = wgpu::TextureViewDimension::e2D;
    wgpu::BindGroupLayoutDescriptor groupLayoutDesc;
    groupLayoutDesc.entryCount = 1;
    groupLayoutDesc.entries = &entry;
    wgpu::BindGroupLayout groupLayout = device.CreateBindGroupLayout(&groupLayoutDesc);
    wgpu::PipelineLayoutDescriptor layoutDesc;
    layoutDesc.bindGroupLayoutCount = 1;
    layoutDesc.bindGroupLayouts = &groupLayout;
    wgpu::PipelineLayout pipelineLayout = device.CreatePipelineLayout(&layoutDesc);

    wgpu::ColorTargetState target;
    target.format = wgpu::TextureFormat::RGBA8Unorm;
    target.writeMask = wgpu::ColorWriteMask::All;
    wgpu::FragmentState fragment;
    fragment.module = module;
    fragment.entryPoint = "fs_main";
    fragment.targetCount = 1;
    fragment.targets = &target;
    wgpu::RenderPipelineDescriptor pipelineDesc;
    pipelineDesc.label = "Texture sample pipeline";
    pipelineDesc.layout = pipelineLayout;
    pipelineDesc.vertex.module = module;
    pipelineDesc.vertex.entryPoint = "vs_main";
    pipelineDesc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
    pipelineDesc.multisample.count = 1;
    pipelineDesc.multisample.mask = 0xFFFFFFFF;
    pipelineDesc.fragment = &fragment;
    wgpu::RenderPipeline pipeline = device.CreateRenderPipeline(&pipelineDesc);
    EXPECT_TRUE(pipeline);

    wgpu::BindGroupEntry binding;
    binding.binding = 0;
    binding.textureView = texture.sampleView;
    wgpu::BindGroupDescriptor groupDesc;
    groupDesc.layout = groupLayout;
    groupDesc.entryCount = 1;
    groupDesc.entries = &binding;
    wgpu::BindGroup group = device.CreateBindGroup(&groupDesc);

    wgpu::TextureDescriptor colorDesc;
    colorDesc.size = {width, height, 1};
    colorDesc.format = wgpu::TextureFormat::RGBA8Unorm;
    colorDesc.usage = wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc;
    wgpu::Texture color = device.CreateTexture(&colorDesc);
    wgpu::RenderPassColorAttachment attachment;
    attachment.view = color.CreateView();
    attachment.loadOp = wgpu::LoadOp::Clear;
    attachment.storeOp = wgpu::StoreOp::Store;
    wgpu::RenderPassDescriptor passDesc;
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &attachment;

    wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
    wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
    pass.SetPipeline(pipeline);
    pass.SetBindGroup(0, group, 0, nullptr);
    pass.Draw(3, 1, 0, 0);
    pass.End();
    return gl_fixture::submit_and_read_rgba8(encoder, color, width, height);
  }

};

constexpr uint32_t kGlWidth = 16;
constexpr uint32_t kGlHeight = 8;

TEST_F(GlTexture, EveryEncodedFormatSamplesAsItsSource) {
  struct Case {
    uint32_t format;
    bool twoColours;
  };
  const Case cases[] = {{GX_TF_I4, false},     {GX_TF_I8, false},      {GX_TF_IA4, false},    {GX_TF_IA8, false},
                        {GX_TF_RGB565, false}, {GX_TF_RGB5A3, false},  {GX_TF_RGBA8, false},  {GX_TF_CMPR, true},
                        {GX_TF_R8_PC, false},  {GX_TF_RG8_PC, false},  {GX_TF_RGBA8_PC, false}, {GX_TF_BC1_PC, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<uint8_t> image = gl_pattern(kGlWidth, kGlHeight, c.twoColours);
    std::vector<uint8_t> stored = testing_support::encode_texture(c.format, kGlWidth, kGlHeight, image);
    auto texture = gfx::new_static_texture_2d(kGlWidth, kGlHeight, 1, c.format, stored, false, "GX Static Texture");
    ASSERT_TRUE(texture->texture);
    std::vector<uint8_t> expected = c.twoColours ? image : testing_support::representable_image(c.format, image);
    std::vector<uint8_t> got = sample(*texture);
    ASSERT_EQ(got.size(), expected.size());
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (std::abs(int{got[i]} - int{expected[i]}) > 1 && ++wrong < 4) {
        ADD_FAILURE() << "byte " << i << ": " << int{got[i]} << " != " << int{expected[i]};
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(GlTexture, PalettesSampleAsTheirEntries) {
  std::vector<uint8_t> entries = gl_pattern(kGlWidth, 1, false);
  for (uint32_t tlut : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(tlut);
    uint32_t format = gfx::tlut_texture_format(tlut);
    auto texture = gfx::new_static_texture_2d(kGlWidth, 1, 1, format, testing_support::encode_palette(tlut, entries),
                                              true, "Loaded TLUT");
    EXPECT_EQ(sample(*texture), testing_support::representable_image(format, entries));
  }
}

TEST_F(GlTexture, CmprSampledAsBc1OnTheGpuMatchesTheCpuDecode) {
  if (!gpu::g_bcTexturesSupported) {
    GTEST_SKIP() << "the OpenGL device offers no BC compression";
  }
  std::vector<uint8_t> image = gl_pattern(kGlWidth, kGlHeight, true);
  std::vector<uint8_t> cmpr = testing_support::encode_texture(GX_TF_CMPR, kGlWidth, kGlHeight, image);
  gfx::ConvertedTexture cpu = gfx::convert_texture(GX_TF_CMPR, kGlWidth, kGlHeight, 1, cmpr);
  auto texture = gfx::new_static_texture_2d(kGlWidth, kGlHeight, 1, GX_TF_BC1_PC,
                                            cmpr_as_bc1(cmpr, kGlWidth, kGlHeight), false, "GX Static Texture");
  ASSERT_EQ(texture->format, wgpu::TextureFormat::BC1RGBAUnorm);
  EXPECT_EQ(sample(*texture), std::vector<uint8_t>(cpu.data.data(), cpu.data.data() + cpu.data.size()));
}

}  // namespace gl_texture_test
