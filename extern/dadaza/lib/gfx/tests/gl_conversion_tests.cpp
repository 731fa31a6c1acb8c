// The GPU conversions on real pixels (OpenGL on llvmpipe): palette look-ups, EFB copy conversions, depth
// snapshots and depth peek, each from inputs the formats hold exactly.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/depth_peek.hpp"
#include "gfx/gfx.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "gfx/texture.hpp"
#include "gl_fixture.hpp"
#include "narwick/gx_enum.h"
#include "testing/texture_encoder.hpp"
#include "webgpu/gpu.hpp"

namespace gl_conversion_test {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;
namespace palette_conv = dadaza::gfx::tex_palette_conv;
namespace copy_conv = dadaza::gfx::tex_copy_conv;
namespace depth_peek = dadaza::gfx::depth_peek;

using Texel = std::array<int, 4>;

class GlConversion : public gl_fixture::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    ASSERT_TRUE(gpu::g_hasCoreFeatures);
    palette_conv::initialize();
    copy_conv::initialize();
    wgpu::BufferDescriptor desc;
    desc.label = "Test Uniform Buffer";
    desc.size = 256;
    desc.usage = wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst;
    uniforms = gfx::device().CreateBuffer(&desc);
    savedUniformBuffer = gfx::detail::resources().uniformBuffer;
    gfx::detail::resources().uniformBuffer = uniforms;
  }
  void TearDown() override {
    gfx::detail::resources().uniformBuffer = savedUniformBuffer;
    uniforms = nullptr;
    palette_conv::shutdown();
    copy_conv::shutdown();
    GlDeviceTest::TearDown();
  }

  wgpu::Texture make_texture(uint32_t width, uint32_t height, wgpu::TextureFormat format, wgpu::TextureUsage usage,
                             uint32_t samples = 1) {
    wgpu::TextureDescriptor desc;
    desc.size = {width, height, 1};
    desc.format = format;
    desc.usage = usage;
    desc.sampleCount = samples;
    return gfx::device().CreateTexture(&desc);
  }

  void write(const wgpu::Texture& texture, const void* data, uint32_t bytesPerRow, uint32_t width, uint32_t height) {
    wgpu::TexelCopyTextureInfo destination;
    destination.texture = texture;
    wgpu::TexelCopyBufferLayout layout;
    layout.bytesPerRow = bytesPerRow;
    layout.rowsPerImage = height;
    wgpu::Extent3D size{width, height, 1};
    gpu::g_queue.WriteTexture(&destination, data, size_t{bytesPerRow} * height, &layout, &size);
  }

  // A depth target cleared to `value` by a pass of its own.
  void clear_depth(wgpu::CommandEncoder& encoder, const wgpu::Texture& texture, float value) {
    wgpu::RenderPassDepthStencilAttachment attachment;
    attachment.view = texture.CreateView();
    attachment.depthLoadOp = wgpu::LoadOp::Clear;
    attachment.depthStoreOp = wgpu::StoreOp::Store;
    attachment.depthClearValue = value;
    wgpu::RenderPassDescriptor desc;
    desc.depthStencilAttachment = &attachment;
    wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&desc);
    pass.End();
  }

  // An RGBA8 conversion target that the test can read back.
  std::shared_ptr<gfx::TextureRef> readable_target(uint32_t width, uint32_t height) {
    auto ref = std::make_shared<gfx::TextureRef>();
    ref->texture = make_texture(width, height, wgpu::TextureFormat::RGBA8Unorm,
                                wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
    ref->renderView = ref->texture.CreateView();
    ref->size = {width, height, 1};
    ref->format = wgpu::TextureFormat::RGBA8Unorm;
    return ref;
  }

  static std::vector<Texel> texels(const std::vector<uint8_t>& bytes) {
    std::vector<Texel> out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
      out.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    }
    return out;
  }

  static void expect_near(const std::vector<Texel>& got, const std::vector<Texel>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[i][c], expected[i][c], 1) << "texel " << i << " channel " << c;
      }
    }
  }

  // The palette of the tests: entry k is (k, 255 − k, 7, 200), entry 0 has alpha 77.
  std::shared_ptr<gfx::TextureRef> test_palette() {
    std::vector<uint8_t> rgba(256 * 4);
    for (uint32_t k = 0; k < 256; ++k) {
      rgba[k * 4] = static_cast<uint8_t>(k);
      rgba[k * 4 + 1] = static_cast<uint8_t>(255 - k);
      rgba[k * 4 + 2] = 7;
      rgba[k * 4 + 3] = k == 0 ? 77 : 200;
    }
    return gfx::new_static_texture_2d(256, 1, 1, 0xFFFFFFFF, rgba, false, "Loaded TLUT");
  }

  static Texel entry(int k) { return {k, 255 - k, 7, k == 0 ? 77 : 200}; }

  std::vector<Texel> convert_palette(uint8_t variant, std::shared_ptr<gfx::TextureRef> source) {
    palette_conv::ConvRequest request;
    request.variant = variant;
    request.src = std::move(source);
    request.dst = readable_target(4, 1);
    request.tlut = test_palette();
    wgpu::CommandEncoder encoder = gfx::device().CreateCommandEncoder();
    palette_conv::run(encoder, request);
    return texels(gl_fixture::submit_and_read_rgba8(encoder, request.dst->texture, 4, 1));
  }

  // One EFB texel colour in every texel of a 4 × 4 source, converted as `format`.
  Texel convert_copy(uint32_t format, std::array<uint8_t, 4> colour, bool opaqueAlpha) {
    wgpu::Texture efb = make_texture(4, 4, wgpu::TextureFormat::RGBA8Unorm,
                                     wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 16; ++i) {
      bytes.insert(bytes.end(), colour.begin(), colour.end());
    }
    write(efb, bytes.data(), 16, 4, 4);
    copy_conv::Uniforms block;
    block.opaqueAlpha = opaqueAlpha ? 1 : 0;
    gpu::g_queue.WriteBuffer(uniforms, 0, &block, sizeof(block));
    copy_conv::ConvRequest request{format, efb.CreateView(), {0, 32}, readable_target(4, 4),
                                   false};
    wgpu::CommandEncoder encoder = gfx::device().CreateCommandEncoder();
    copy_conv::run(encoder, request);
    return texels(gl_fixture::submit_and_read_rgba8(encoder, request.dst->texture, 4, 4))[5];
  }

  Texel convert_depth(uint32_t format, float depth) {
    wgpu::Texture efbDepth = make_texture(4, 4, wgpu::TextureFormat::Depth32Float,
                                          wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment);
    copy_conv::Uniforms block;
    gpu::g_queue.WriteBuffer(uniforms, 0, &block, sizeof(block));
    wgpu::CommandEncoder encoder = gfx::device().CreateCommandEncoder();
    clear_depth(encoder, efbDepth, depth);
    copy_conv::ConvRequest request{format, efbDepth.CreateView(), {0, 32}, readable_target(4, 4),
                                   false};
    copy_conv::run(encoder, request);
    return texels(gl_fixture::submit_and_read_rgba8(encoder, request.dst->texture, 4, 4))[5];
  }

  wgpu::Buffer uniforms;
  wgpu::Buffer savedUniformBuffer;
};

TEST_F(GlConversion, PaletteIndicesFromNormalisedRed) {
  wgpu::Texture red = make_texture(4, 1, wgpu::TextureFormat::R32Float,
                                   wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst);
  const float values[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  write(red, values, 16, 4, 1);
  auto source = std::make_shared<gfx::TextureRef>();
  source->texture = red;
  source->sampleView = red.CreateView();
  source->size = {4, 1, 1};
  expect_near(convert_palette(palette_conv::FromFloat8, source), {entry(255), entry(127), entry(0), entry(63)});
  expect_near(convert_palette(palette_conv::FromFloat4, source), {entry(15), entry(7), entry(0), entry(3)});
}

TEST_F(GlConversion, DirectIndicesKeepThePaletteAlphaAndPastTheRowAreTransparent) {
  std::vector<uint8_t> stored = testing_support::encode_indices(GX_TF_C14X2, 4, 1, {0, 5, 255, 300});
  auto source = gfx::new_static_texture_2d(4, 1, 1, GX_TF_C14X2, stored, false, "Indices");
  ASSERT_EQ(source->format, wgpu::TextureFormat::R16Sint);
  expect_near(convert_palette(palette_conv::Direct, source), {entry(0), entry(5), entry(255), {0, 0, 0, 0}});
}

TEST_F(GlConversion, CopyConversions) {
  struct Case {
    const char* name;
    uint32_t format;
    std::array<uint8_t, 4> colour;
    bool opaque;
    Texel expected;
  };
  const Case cases[] = {
      {"I8 of white at half alpha", GX_TF_I8, {255, 255, 255, 128}, false, {235, 235, 235, 235}},
      {"IA8 keeps alpha", GX_TF_IA8, {255, 255, 255, 128}, false, {235, 235, 235, 128}},
      {"IA8 opaque", GX_TF_IA8, {255, 255, 255, 128}, true, {235, 235, 235, 255}},
      {"I4 of black", GX_TF_I4, {0, 0, 0, 255}, false, {17, 17, 17, 17}},
      {"I4 of white", GX_TF_I4, {255, 255, 255, 255}, false, {238, 238, 238, 238}},
      {"IA4", GX_TF_IA4, {0, 0, 0, 64}, false, {17, 17, 17, 68}},
      {"RGB565", GX_TF_RGB565, {255, 128, 0, 64}, false, {255, 128, 0, 255}},
      {"R4", GX_CTF_R4, {128, 0, 0, 0}, false, {136, 136, 136, 136}},
      {"RA4", GX_CTF_RA4, {255, 0, 0, 64}, false, {255, 255, 255, 68}},
      {"RA8", GX_CTF_RA8, {255, 128, 0, 64}, false, {255, 255, 255, 64}},
      {"A8", GX_CTF_A8, {255, 128, 0, 64}, false, {64, 64, 64, 64}},
      {"A8 opaque", GX_CTF_A8, {255, 128, 0, 64}, true, {255, 255, 255, 255}},
      {"R8", GX_CTF_R8, {255, 128, 0, 64}, false, {255, 255, 255, 255}},
      {"G8", GX_CTF_G8, {255, 128, 0, 64}, false, {128, 128, 128, 128}},
      {"B8", GX_CTF_B8, {255, 128, 0, 64}, false, {0, 0, 0, 0}},
      {"RG8", GX_CTF_RG8, {255, 128, 0, 64}, false, {255, 255, 255, 128}},
      {"GB8", GX_CTF_GB8, {255, 128, 0, 64}, false, {128, 128, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_near({convert_copy(c.format, c.colour, c.opaque)}, {c.expected});
  }
}

TEST_F(GlConversion, DepthCopiesUseTheConsoleDepthDirection) {
  expect_near({convert_depth(GX_TF_Z16, 0.0f)}, {{255, 255, 255, 255}});  // far: z24 0xFFFFFF
  expect_near({convert_depth(GX_TF_Z8, 0.0f)}, {{255, 255, 255, 255}});
  expect_near({convert_depth(GX_TF_Z16, 1.0f)}, {{0, 0, 0, 0}});  // near: z24 0
  expect_near({convert_depth(GX_TF_Z8, 1.0f)}, {{0, 0, 0, 0}});
}

TEST_F(GlConversion, DepthSnapshotsReadSampleZero) {
  for (uint32_t samples : {1u, 4u}) {
    SCOPED_TRACE(samples);
    wgpu::Texture source = make_texture(4, 4, wgpu::TextureFormat::Depth32Float,
                                        wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment,
                                        samples);
    wgpu::Texture snapshot = make_texture(4, 4, wgpu::TextureFormat::R32Float,
                                          wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
    wgpu::CommandEncoder encoder = gfx::device().CreateCommandEncoder();
    clear_depth(encoder, source, 0.25f);
    copy_conv::snapshot_depth(encoder, source.CreateView(), samples, snapshot.CreateView());
    std::vector<uint8_t> bytes = gl_fixture::submit_and_read_rgba8(encoder, snapshot, 4, 4);
    ASSERT_EQ(bytes.size(), 64u);
    float value = 0;
    std::memcpy(&value, bytes.data() + 20, 4);
    EXPECT_EQ(value, 0.25f);
  }
}

TEST_F(GlConversion, DepthPeekReadsTheConsoleDepthOfTheLastSnapshot) {
  gfx::render_worker::initialize();
  depth_peek::initialize();
  wgpu::Texture depth = make_texture(640, 480, wgpu::TextureFormat::Depth32Float,
                                     wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment);
  uint32_t value = 0;
  EXPECT_FALSE(depth_peek::read_latest(0, 0, value));
  depth_peek::request_snapshot();
  gfx::render_worker::enqueue_work([&] {
    wgpu::CommandEncoder encoder = gfx::device().CreateCommandEncoder();
    clear_depth(encoder, depth, 0.5f);
    depth_peek::encode_frame_snapshot(encoder, depth.CreateView(), {640, 480, 1}, 1);
    wgpu::CommandBuffer commands = encoder.Finish();
    gpu::g_queue.Submit(1, &commands);
    depth_peek::after_submit();
  });
  gfx::render_worker::synchronize();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (!depth_peek::read_latest(639, 479, value) && std::chrono::steady_clock::now() < deadline) {
    gpu::g_instance.ProcessEvents();
  }
  EXPECT_EQ(value, 8388608u);
  EXPECT_FALSE(depth_peek::read_latest(640, 0, value));
  depth_peek::shutdown();
  gfx::render_worker::shutdown();
}

}  // namespace gl_conversion_test
