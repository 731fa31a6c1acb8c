// The clear draw on real pixels: the OpenGL backend on Mesa's llvmpipe, headless under SDL's dummy video
// driver. Only the selected channels inside the scissor take the clear colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gl_fixture.hpp"
#include "gfx/clear.hpp"
#include "gfx/gfx.hpp"
#include "webgpu/gpu.hpp"

namespace {

namespace gfx = dadaza::gfx;
namespace clear = dadaza::gfx::clear;
namespace gpu = dadaza::webgpu;

constexpr uint32_t kGlClearSide = 64;
constexpr uint8_t kGlClearBefore[4] = {10, 20, 30, 40};

class GlClear : public gl_fixture::GlDeviceTest {
 protected:
  // Fills a colour target with kGlClearBefore, runs one clear draw over it and reads it back.
  std::vector<uint8_t> clear_once(const clear::PipelineConfig& config, const clear::DrawData& data) {
    wgpu::Device device = gfx::device();
    gfx::RenderTargetLayout layout;
    layout.colorCount = 1;
    layout.colors[0] = {gfx::ColorTargetKind::SceneColor, wgpu::TextureFormat::RGBA8Unorm, kGlClearSide, kGlClearSide};
    layout.depthFormat = wgpu::TextureFormat::Depth32Float;
    gfx::finalize_render_target_layout(layout);
    wgpu::RenderPipeline pipeline = clear::create_pipeline(config, layout);
    EXPECT_TRUE(pipeline);

    wgpu::TextureDescriptor colorDesc;
    colorDesc.size = {kGlClearSide, kGlClearSide, 1};
    colorDesc.format = wgpu::TextureFormat::RGBA8Unorm;
    colorDesc.usage = wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopyDst |
                      wgpu::TextureUsage::CopySrc;
    wgpu::Texture color = device.CreateTexture(&colorDesc);
    wgpu::TextureDescriptor depthDesc;
    depthDesc.size = {kGlClearSide, kGlClearSide, 1};
    depthDesc.format = wgpu::TextureFormat::Depth32Float;
    depthDesc.usage = wgpu::TextureUsage::RenderAttachment;
    wgpu::Texture depth = device.CreateTexture(&depthDesc);

    std::vector<uint8_t> texels(kGlClearSide * kGlClearSide * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
      texels[i] = kGlClearBefore[i % 4];
    }
    wgpu::TexelCopyTextureInfo destination;
    destination.texture = color;
    wgpu::TexelCopyBufferLayout texelLayout;
    texelLayout.bytesPerRow = kGlClearSide * 4;
    wgpu::Extent3D size{kGlClearSide, kGlClearSide, 1};
    gpu::g_queue.WriteTexture(&destination, texels.data(), texels.size(), &texelLayout, &size);

    wgpu::RenderPassColorAttachment attachment;
    attachment.view = color.CreateView();
    attachment.loadOp = wgpu::LoadOp::Load;
    attachment.storeOp = wgpu::StoreOp::Store;
    wgpu::RenderPassDepthStencilAttachment depthAttachment;
    depthAttachment.view = depth.CreateView();
    depthAttachment.depthLoadOp = wgpu::LoadOp::Clear;
    depthAttachment.depthClearValue = 0.0f;
    depthAttachment.depthStoreOp = wgpu::StoreOp::Store;
    wgpu::RenderPassDescriptor passDesc;
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &attachment;
    passDesc.depthStencilAttachment = &depthAttachment;

    wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
    wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
    clear::encode(data, pipeline, pass, size);
    pass.End();
    return gl_fixture::submit_and_read_rgba8(encoder, color, kGlClearSide, kGlClearSide);
  }

};

TEST_F(GlClear, OnlyTheSelectedChannelsInsideTheScissorTakeTheClearColour) {
  struct Case {
    bool color, alpha;
  };
  const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  // 0.25, 0.5, 0.75, 1.0 as 8-bit unorm.
  constexpr uint8_t kGlClearAfter[4] = {64, 128, 191, 255};
  constexpr uint32_t x0 = 8, y0 = 16, w = 32, h = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "color " << c.color << ", alpha " << c.alpha);
    clear::DrawData data{0, {0.25, 0.5, 0.75, 1.0}, 1.0f, x0, y0, w, h};
    std::vector<uint8_t> out = clear_once({5, c.color, c.alpha, false, 0}, data);
    ASSERT_EQ(out.size(), kGlClearSide * kGlClearSide * 4);
    int wrong = 0;
    for (uint32_t y = 0; y < kGlClearSide; ++y) {
      for (uint32_t x = 0; x < kGlClearSide; ++x) {
        bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
        for (uint32_t ch = 0; ch < 4; ++ch) {
          bool selected = inside && (ch < 3 ? c.color : c.alpha);
          int expected = selected ? kGlClearAfter[ch] : kGlClearBefore[ch];
          int got = out[(y * kGlClearSide + x) * 4 + ch];
          if (std::abs(got - expected) > 1) {
            ++wrong;
            if (wrong < 5) {
              ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << ": " << got << " != " << expected;
            }
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
