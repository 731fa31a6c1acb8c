// EFB copies and their clears, offscreen passes beside the EFB pass, mod passes and pass snapshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/clear.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gfx/texture.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/gpu.hpp"

namespace efb_test {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;

// The clear draws recorded in a pass.
std::vector<gfx::clear::DrawData> clear_draws(const gfx::RenderPass& pass) {
  std::vector<gfx::clear::DrawData> out;
  for (const gfx::Command& command : pass.commands) {
    if (command.type == gfx::CommandType::Draw) {
      gfx::clear::DrawData data;
      std::memcpy(&data, command.payload.data() + sizeof(gfx::detail::DrawEncodeFn), sizeof(data));
      out.push_back(data);
    }
  }
  return out;
}

// Recording over a 640 × 480 scene target without a device; ops stay in the packet.
class Efb : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSize = gpu::g_frameBuffer.size;
    gpu::g_frameBuffer.size = {640, 480, 1};
    gfx::testing::suppress_render_worker(true);
  }
  void TearDown() override {
    gfx::detail::shutdown_recording();
    gpu::g_frameBuffer.size = savedSize;
  }
  void begin(uint64_t slot = 0) {
    packet = std::make_unique<gfx::detail::FramePacket>();
    gfx::detail::begin_recording(*packet, slot);
  }
  void end() {
    gfx::finish();
    gfx::detail::end_recording();
  }
  std::vector<std::string> op_labels() const {
    std::vector<std::string> labels;
    for (const gfx::FrameOp& op : packet->ops) {
      labels.push_back(op.pass != nullptr ? op.pass->label : "?");
    }
    return labels;
  }

  std::unique_ptr<gfx::detail::FramePacket> packet;
  wgpu::Extent3D savedSize;
};

TEST_F(Efb, CopiesEndThePassAndClearTheNextOneByLoadOrByDraw) {
  struct Case {
    const char* name;
    gfx::ClipRect rect;
    bool color, alpha, depth;
    bool loadClearsColor, loadClearsDepth;
    size_t draws;
    gfx::ClipRect drawn;
    bool drawColor, drawAlpha, drawDepth;
  };
  const Case cases[] = {
      {"whole target", {0, 0, 640, 480}, true, true, true, true, true, 0, {}, false, false, false},
      {"part", {10, 20, 100, 50}, true, true, true, false, false, 1, {10, 20, 100, 50}, true, true, true},
      {"past the edge", {600, 400, 100, 200}, true, true, true, false, false, 1, {600, 400, 40, 80}, true, true, true},
      {"zero clamped width", {700, 0, 50, 480}, true, true, true, false, false, 0, {}, false, false, false},
      {"alpha only, whole target", {0, 0, 640, 480}, false, true, false, false, false, 1, {0, 0, 640, 480}, false, true,
       false},
      {"colour without alpha", {0, 0, 640, 480}, true, false, true, false, true, 1, {0, 0, 640, 480}, true, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    gfx::set_scissor({1, 2, 3, 4});
    auto target = gfx::new_render_texture(64, 32, 6, "Resolved Texture");
    gfx::resolve_pass_into(target, c.rect, c.color, c.alpha, c.depth, {0.25f, 0.5f, 0.75f, 1.0f}, 0.125f, 6, 1);
    ASSERT_EQ(packet->passes.size(), 2u);
    const gfx::RenderPass& copied = packet->passes[0];
    EXPECT_TRUE(copied.sealed);
    EXPECT_EQ(copied.copyTarget, target);
    EXPECT_EQ(copied.copyRect, c.rect);
    EXPECT_EQ(copied.copyUniforms.size, 32u);
    ASSERT_EQ(packet->ops.size(), 1u);
    EXPECT_EQ(packet->ops[0].pass, &copied);

    const gfx::RenderPass& next = packet->passes[1];
    EXPECT_EQ(next.label, "EFB");
    EXPECT_EQ(next.colorAttachments[0].clear, c.loadClearsColor);
    EXPECT_EQ(next.clearDepth, c.loadClearsDepth);
    EXPECT_FLOAT_EQ(next.depthClearValue, 0.125f);
    if (c.loadClearsColor) {
      EXPECT_EQ(next.colorAttachments[0].clearColor, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    }
    std::vector<gfx::clear::DrawData> draws = clear_draws(next);
    ASSERT_EQ(draws.size(), c.draws);
    if (c.draws == 1) {
      EXPECT_EQ(draws[0].x, static_cast<uint32_t>(c.drawn.x));
      EXPECT_EQ(draws[0].y, static_cast<uint32_t>(c.drawn.y));
      EXPECT_EQ(draws[0].width, static_cast<uint32_t>(c.drawn.width));
      EXPECT_EQ(draws[0].height, static_cast<uint32_t>(c.drawn.height));
      EXPECT_FLOAT_EQ(draws[0].depth, 0.125f);
      EXPECT_EQ(next.commands[0].type, gfx::CommandType::Draw);
    }
    // The pass goes on with the recorder's viewport and scissor.
    ASSERT_GE(next.commands.size(), 2u);
    EXPECT_EQ(next.commands[next.commands.size() - 2].type, gfx::CommandType::SetViewport);
    EXPECT_EQ(next.commands.back().type, gfx::CommandType::SetScissor);
    gfx::ClipRect scissor;
    std::memcpy(&scissor, next.commands.back().payload.data(), sizeof(scissor));
    EXPECT_EQ(scissor, (gfx::ClipRect{1, 2, 3, 4}));
    end();
  }
}

TEST_F(Efb, ACopyWithoutAnOpenPassIsDroppedWithAWarning) {
  testing_support::SdkLogCapture log;
  gfx::resolve_pass_into(nullptr, {0, 0, 4, 4}, true, true, true, {}, 0.0f, 6, 1);
  EXPECT_EQ(log.count("resolve_pass_into: called outside an active render pass"), 1u);
}

TEST_F(Efb, ChainedOffscreenPassesComeOutInOpOrderBeforeTheEfbPass) {
  begin();
  gfx::push_draw_command(gfx::clear::DrawData{});  // the EFB pass draws, so it must not be lost
  gfx::begin_offscreen(32, 32);
  EXPECT_TRUE(gfx::is_offscreen());
  gfx::resolve_pass_into(gfx::new_render_texture(32, 32, 6, "Resolved Texture"), {0, 0, 32, 32}, false, false, false,
                         {}, 0.0f, 6, 1);
  EXPECT_EQ(packet->passes.back().label, "Offscreen");
  gfx::begin_offscreen(16, 8);
  gfx::end_offscreen();
  EXPECT_FALSE(gfx::is_offscreen());
  gfx::finish();
  EXPECT_EQ(op_labels(), (std::vector<std::string>{"Offscreen", "Offscreen", "Offscreen", "EFB"}));
  // The offscreen pass after the copy kept nothing and is skipped; the other two are not.
  EXPECT_FALSE(packet->ops[0].pass->skip);
  EXPECT_TRUE(packet->ops[1].pass->skip);
  EXPECT_TRUE(packet->ops[2].pass->skip);
  EXPECT_FALSE(packet->ops[3].pass->skip);
  EXPECT_EQ(packet->ops[3].pass->colorAttachments[0].size.width, 640u);
  gfx::detail::end_recording();
}

TEST_F(Efb, ModPassesRefuseNestingAndBadUse) {
  testing_support::SdkLogCapture log;
  EXPECT_FALSE(gfx::create_pass(0, 4));
  EXPECT_EQ(log.count("create_pass: invalid size 0x4"), 1u);
  EXPECT_FALSE(gfx::create_pass(4, 4));
  EXPECT_EQ(log.count("create_pass: called outside an active render pass"), 1u);
  gfx::ResolvedTargets out;
  EXPECT_FALSE(gfx::resolve_pass({true, false, false}, out));
  EXPECT_EQ(log.count("resolve_pass: called outside an active render pass"), 1u);

  begin();
  EXPECT_TRUE(gfx::create_pass(64, 64));
  EXPECT_FALSE(gfx::create_pass(8, 8));
  EXPECT_EQ(log.count("create_pass: an offscreen pass is already active (nesting is unsupported)"), 1u);
  // A snapshot while offscreen ends the offscreen pass and restores the EFB.
  EXPECT_TRUE(gfx::resolve_pass({false, true, false}, out));
  EXPECT_EQ(log.count("resolve_pass: depth snapshots are unsupported on this device"), 1u);
  EXPECT_EQ(out.width, 64u);
  EXPECT_FALSE(gfx::is_offscreen());
  end();
}

TEST_F(Efb, ANormalSnapshotWithoutNormalsAsksForTheNormalBuffer) {
  bool savedCore = gpu::g_hasCoreFeatures;
  gpu::GraphicsConfig savedConfig = gpu::g_graphicsConfig;
  gpu::g_hasCoreFeatures = true;
  gpu::g_graphicsConfig.msaaSamples = 1;
  gpu::g_graphicsConfig.normalBufferEnabled = false;
  begin();
  gfx::ResolvedTargets out;
  EXPECT_TRUE(gfx::resolve_pass({false, false, true}, out));
  EXPECT_FALSE(out.normalTexture);
  EXPECT_FALSE(out.normalView);
  EXPECT_EQ(out.width, 640u);
  EXPECT_EQ(out.height, 480u);
  EXPECT_TRUE(gfx::testing::normal_buffer_requested());
  // The frame's first pass clears the target, so it is encoded; a loading EFB pass goes on.
  EXPECT_FALSE(packet->passes[0].skip);
  EXPECT_TRUE(packet->passes[0].sealed);
  EXPECT_EQ(packet->passes.back().label, "EFB");
  EXPECT_FALSE(packet->passes.back().clearDepth);
  end();
  gpu::g_hasCoreFeatures = savedCore;
  gpu::g_graphicsConfig = savedConfig;
}

TEST(EfbDeath, AnOffscreenPassOfZeroWidthStopsTheProgram) {
  EXPECT_DEATH(gfx::begin_offscreen(0, 64), "begin_offscreen requires nonzero dimensions \\(0x64\\)");
}

// Snapshot pools and the offscreen cache hold real textures: the null device.
class EfbOnDevice : public Efb {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
    gfx::testing::suppress_render_worker(true);
  }
  void TearDown() override {
    gfx::detail::shutdown_recording();
    gpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window = nullptr;
};

TEST_F(EfbOnDevice, SnapshotPoolsHandOutOneEntryPerRequestAndReuseThemPerSlot) {
  begin(0);
  gfx::ResolvedTargets first;
  gfx::ResolvedTargets second;
  ASSERT_TRUE(gfx::resolve_pass({true, false, false}, first));
  ASSERT_TRUE(gfx::resolve_pass({true, false, false}, second));
  ASSERT_TRUE(first.colorTexture);
  EXPECT_NE(first.colorTexture.Get(), second.colorTexture.Get());
  EXPECT_EQ(first.colorFormat, static_cast<uint32_t>(gfx::color_format()));
  EXPECT_EQ(first.width, gpu::g_frameBuffer.size.width);
  EXPECT_EQ(packet->passes[0].colorSnapshot.Get(), first.colorTexture.Get());
  EXPECT_FALSE(packet->passes[0].skip);
  end();

  begin(1);  // the other slot has its own pool
  gfx::ResolvedTargets other;
  ASSERT_TRUE(gfx::resolve_pass({true, false, false}, other));
  EXPECT_NE(other.colorTexture.Get(), first.colorTexture.Get());
  end();

  begin(0);
  gfx::ResolvedTargets again;
  ASSERT_TRUE(gfx::resolve_pass({true, false, false}, again));
  EXPECT_EQ(again.colorTexture.Get(), first.colorTexture.Get());
  end();
}

TEST_F(EfbOnDevice, ClearingTheCachesMakesNewOffscreenTargets) {
  begin();
  gfx::begin_offscreen(32, 16);
  wgpu::TextureView before = packet->passes.back().colorAttachments[0].view;
  wgpu::TextureView depthSample = packet->passes.back().depthSampleView;
  EXPECT_NE(depthSample.Get(), packet->passes.back().depthView.Get());  // the depth aspect alone
  gfx::end_offscreen();
  gfx::begin_offscreen(32, 16);
  EXPECT_EQ(packet->passes.back().colorAttachments[0].view.Get(), before.Get());
  gfx::end_offscreen();
  gfx::clear_caches();
  gfx::begin_offscreen(32, 16);
  EXPECT_NE(packet->passes.back().colorAttachments[0].view.Get(), before.Get());
  gfx::end_offscreen();
  end();

  // A seeded entry carries its size and formats without textures.
  gfx::testing::seed_offscreen_cache(8, 8, wgpu::TextureFormat::RGBA8Unorm, wgpu::TextureFormat::Depth32Float);
  begin();
  gfx::begin_offscreen(8, 8);
  EXPECT_EQ(packet->passes.back().colorAttachments[0].format, wgpu::TextureFormat::RGBA8Unorm);
  EXPECT_EQ(packet->passes.back().depthFormat, wgpu::TextureFormat::Depth32Float);
  EXPECT_FALSE(packet->passes.back().colorAttachments[0].view);
  gfx::end_offscreen();
  end();
}

}  // namespace efb_test
