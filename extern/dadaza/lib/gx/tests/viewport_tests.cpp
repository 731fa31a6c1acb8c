#include <gtest/gtest.h>

#include "dadaza/window.hpp"
#include "gx/viewport.hpp"
#include "gx_test_support.hpp"

namespace {

using namespace dadaza::gx;
using dadaza::gfx::ClipRect;
using dadaza::webgpu::Viewport;
using gx_test::GxTest;

class ViewportMapping : public GxTest {
 protected:
  // A frame's passes target the scene buffers of its start: a new size comes with a new frame.
  void render_size(uint32_t width, uint32_t height) {
    dadaza::webgpu::g_frameBuffer.size = {width, height, 1};
    end_frame();
    begin_frame();
  }
};

TEST_F(ViewportMapping, ScalesLogicalRectanglesToTheRenderTarget) {
  struct Case {
    uint32_t renderWidth;
    uint32_t renderHeight;
    ClipRect logical;
    ClipRect expected;
  };
  const Case cases[] = {
      {1280, 960, {1, 1, 3, 3}, {2, 2, 6, 6}},
      {1000, 750, {1, 1, 1, 1}, {1, 1, 3, 3}},          // outward rounding: floor(1.5625), ceil(3.125)
      {1280, 960, {600, 400, 100, 100}, {1200, 800, 80, 160}},  // clipped to the render target
      {1280, 960, {-10, 0, 20, 10}, {0, 0, 20, 20}},    // a negative start begins at 0
      {640, 480, {5, 6, 7, 8}, {5, 6, 7, 8}},
      {0, 0, {5, 6, 7, 8}, {5, 6, 7, 8}},               // minimised: identity
  };
  for (const Case& c : cases) {
    render_size(c.renderWidth, c.renderHeight);
    EXPECT_EQ(map_logical_scissor(c.logical), c.expected) << c.renderWidth << " " << c.logical.x;
  }
  render_size(1280, 960);
  Viewport mapped = map_logical_viewport({10, 20, 300, 200, 0.25f, 0.75f});
  EXPECT_EQ(mapped.left, 20.0f);
  EXPECT_EQ(mapped.top, 40.0f);
  EXPECT_EQ(mapped.width, 600.0f);
  EXPECT_EQ(mapped.height, 400.0f);
  EXPECT_EQ(mapped.znear, 0.25f);
  EXPECT_EQ(mapped.zfar, 0.75f);
}

TEST_F(ViewportMapping, PolicyTwoAndOffscreenTargetsUseLogicalCoordinates) {
  render_size(1280, 960);
  state().viewportPolicy = 2;
  EXPECT_EQ(map_logical_scissor({1, 1, 3, 3}), (ClipRect{1, 1, 3, 3}));
  EXPECT_EQ(map_logical_viewport({10, 20, 300, 200, 0, 1}).width, 300.0f);
  state().viewportPolicy = 1;
  EXPECT_EQ(map_logical_scissor({1, 1, 3, 3}), (ClipRect{2, 2, 6, 6}));
  // Offscreen, the logical frame buffer is the target itself.
  dadaza::gfx::begin_offscreen(256, 256);
  EXPECT_EQ(logical_fb_size(), (dadaza::Vec2<uint32_t>{256, 256}));
  EXPECT_EQ(map_logical_scissor({1, 1, 3, 3}), (ClipRect{1, 1, 3, 3}));
  dadaza::gfx::end_offscreen();
  EXPECT_EQ(logical_fb_size(), (dadaza::Vec2<uint32_t>{640, 480}));
}

TEST_F(ViewportMapping, LogicalViewportIsStoredMappedAndHandedToTheRenderer) {
  render_size(1280, 960);
  state().dirty = 0;
  set_logical_viewport({10, 20, 300, 200, 0, 1});
  EXPECT_EQ(state().dirty, kDirtyUniform);
  EXPECT_EQ(state().logicalViewport.left, 10.0f);
  EXPECT_EQ(state().renderViewport.width, 600.0f);
  EXPECT_EQ(dadaza::gfx::detail::recorded_viewport().top, 40.0f);
  // Only left, width and height reach the uniform block: a new top sets no dirty bit but is stored.
  state().dirty = 0;
  set_logical_viewport({10, 30, 300, 200, 0, 1});
  EXPECT_EQ(state().dirty, 0);
  EXPECT_EQ(state().logicalViewport.top, 30.0f);
  EXPECT_EQ(state().renderViewport.top, 60.0f);
  EXPECT_EQ(dadaza::gfx::detail::recorded_viewport().top, 60.0f);
}

TEST_F(ViewportMapping, ScissorChangesAreStoredAndNeverDirty) {
  render_size(1280, 960);
  state().dirty = 0;
  set_logical_scissor({1, 1, 3, 3});
  EXPECT_EQ(state().logicalScissor, (ClipRect{1, 1, 3, 3}));
  EXPECT_EQ(state().renderScissor, (ClipRect{2, 2, 6, 6}));
  EXPECT_EQ(dadaza::gfx::detail::recorded_scissor(), (ClipRect{2, 2, 6, 6}));
  set_render_scissor({7, 8, 9, 10});
  EXPECT_EQ(state().renderScissor, (ClipRect{7, 8, 9, 10}));
  EXPECT_EQ(state().logicalScissor, (ClipRect{1, 1, 3, 3}));
  EXPECT_EQ(state().dirty, 0);
}

TEST_F(ViewportMapping, OnlyTheLastPolicyRequestedBeforeAnUpdateApplies) {
  dadaza::window::internal::reset();
  set_viewport_policy(0);
  set_viewport_policy(2);
  EXPECT_EQ(viewport_policy(), 0u);
  update();
  EXPECT_EQ(state().viewportPolicy, 2u);
  EXPECT_FALSE(dadaza::window::detail::frame_buffer_aspect_fit());
  update();
  EXPECT_EQ(state().viewportPolicy, 2u);
  dadaza::window::internal::reset();
}

}  // namespace
