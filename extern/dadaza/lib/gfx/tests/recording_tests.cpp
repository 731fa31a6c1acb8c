#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "dadaza/config.h"
#include "gfx/clear.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/gpu.hpp"

namespace recording_test {

namespace gfx = dadaza::gfx;

// A draw type of the tests: its encode function counts how often it ran.
struct TestDraw {
  uint32_t value = 0;
};
inline int g_rendered = 0;
void render(const TestDraw&, const wgpu::RenderPassEncoder&) { ++g_rendered; }

// A frame packet with growable buffers over a 640 x 480 scene target; ops stay in the packet.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSize = dadaza::webgpu::g_frameBuffer.size;
    dadaza::webgpu::g_frameBuffer.size = {640, 480, 1};
    gfx::testing::suppress_render_worker(true);
  }
  void TearDown() override {
    gfx::detail::shutdown_recording();
    gfx::detail::set_recording_hooks({});
    dadaza::webgpu::g_frameBuffer.size = savedSize;
  }
  void begin() { gfx::detail::begin_recording(packet, 1); }
  size_t commands(size_t pass, gfx::CommandType type) const {
    size_t n = 0;
    for (const gfx::Command& command : packet.passes[pass].commands) {
      n += command.type == type ? 1 : 0;
    }
    return n;
  }

  gfx::detail::FramePacket packet;
  wgpu::Extent3D savedSize;
};

TEST_F(Recording, TheFirstPassIsTheEfbClearedToTheCopyClearValues) {
  struct Case {
    uint32_t z;
    float depth;
  };
  for (Case c : {Case{0xFFFFFF, 0.0f}, Case{0, 1.0f}, Case{0x800000, 1.0f - 8388608.0f / 16777215.0f}}) {
    static uint32_t s_z;
    s_z = c.z;
    gfx::detail::set_recording_hooks({[] {
                                        gfx::detail::EfbFrameState state;
                                        state.clearColor = {0.25f, 0.5f, 0.75f, 1.0f};
                                        state.clearDepth = s_z;
                                        return state;
                                      },
                                      nullptr});
    packet = {};
    begin();
    ASSERT_EQ(packet.passes.size(), 1u);
    const gfx::RenderPass& efb = packet.passes[0];
    EXPECT_EQ(efb.label, "EFB");
    EXPECT_FLOAT_EQ(efb.depthClearValue, c.depth) << c.z;
    EXPECT_EQ(efb.colorAttachments[0].clearColor, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(efb.colorAttachments[0].clear);
    EXPECT_TRUE(efb.clearDepth);
    // The pass opens with the whole target's viewport and scissor.
    ASSERT_EQ(efb.commands.size(), 2u);
    EXPECT_EQ(efb.commands[0].type, gfx::CommandType::SetViewport);
    EXPECT_EQ(efb.commands[1].type, gfx::CommandType::SetScissor);
    EXPECT_EQ(gfx::detail::recorded_scissor(), (gfx::ClipRect{0, 0, 640, 480}));
    EXPECT_EQ(gfx::get_render_target_size(), (dadaza::Vec2<uint32_t>{640, 480}));
    gfx::finish();
    gfx::detail::end_recording();
  }
}

TEST_F(Recording, ViewportsAndScissorsAreFilteredButNaNAlwaysCounts) {
  begin();
  gfx::set_viewport({1, 2, 3, 4, 0, 1});
  gfx::set_viewport({1, 2, 3, 4, 0, 1});
  EXPECT_EQ(commands(0, gfx::CommandType::SetViewport), 2u);  // the opening one and one more
  float nan = std::numeric_limits<float>::quiet_NaN();
  gfx::set_viewport({nan, 2, 3, 4, 0, 1});
  gfx::set_viewport({nan, 2, 3, 4, 0, 1});
  EXPECT_EQ(commands(0, gfx::CommandType::SetViewport), 4u);
  gfx::set_scissor({1, 1, 2, 2});
  gfx::set_scissor({1, 1, 2, 2});
  EXPECT_EQ(commands(0, gfx::CommandType::SetScissor), 2u);
  gfx::finish();
  gfx::detail::end_recording();
}

TEST_F(Recording, ACommandWithNoPassOpenIsDroppedAndStillCounted) {
  testing_support::SdkLogCapture log;
  begin();
  gfx::finish();
  gfx::push_draw_command(TestDraw{1});
  EXPECT_EQ(log.count("Dropping command Draw"), 1u);
  gfx::set_scissor({5, 5, 5, 5});  // dropped, but the filter remembers it
  EXPECT_EQ(gfx::detail::recorded_scissor(), (gfx::ClipRect{5, 5, 5, 5}));
  gfx::detail::RecordedFrame frame = gfx::detail::end_recording();
  EXPECT_EQ(frame.packet, &packet);
  EXPECT_EQ(frame.slot, 1u);
  EXPECT_EQ(packet.stats.drawCount, 1u);
}

TEST_F(Recording, MergedDrawsShowInTheStatistics) {
  begin();
  gfx::push_draw_command(TestDraw{1});
  TestDraw* last = gfx::get_last_draw_command<TestDraw>();
  ASSERT_NE(last, nullptr);
  last->value = 2;  // the caller extends the draw in place
  gfx::detail::increment_merged_draw_count();
  EXPECT_EQ(gfx::get_last_draw_command<gfx::clear::DrawData>(), nullptr);  // another draw type
  gfx::set_scissor({0, 0, 1, 1});
  EXPECT_EQ(gfx::get_last_draw_command<TestDraw>(), nullptr);  // not the last command any more
  gfx::push_uniform("abcd", 4);
  gfx::finish();
  gfx::detail::end_recording();
  EXPECT_EQ(packet.stats.drawCount, 1u);
  EXPECT_EQ(packet.stats.mergedDrawCount, 1u);
  EXPECT_EQ(packet.stats.uniformBytes, 4u + 3840u);  // the uniform binding window stays inside the frame
  EXPECT_TRUE(packet.passes[0].depthPeek);
  EXPECT_TRUE(packet.passes[0].sealed);
}

TEST_F(Recording, ASecondFinishDoesNothing) {
  begin();
  gfx::finish();
  size_t ops = packet.ops.size();
  size_t uniforms = packet.uniforms.size();
  gfx::finish();
  EXPECT_EQ(packet.ops.size(), ops);
  EXPECT_EQ(packet.uniforms.size(), uniforms);
  gfx::detail::end_recording();
}

TEST_F(Recording, AColourPassSealsTheEfbPassFirst) {
  begin();
  gfx::push_draw_command(TestDraw{1});
  gfx::ColorPassDescriptor desc;
  desc.label = "UI";
  desc.size = {320, 200, 1};
  desc.colorFormat = wgpu::TextureFormat::RGBA8Unorm;
  desc.colorLoadOp = wgpu::LoadOp::Load;
  gfx::begin_color_pass(desc);
  ASSERT_EQ(packet.ops.size(), 1u);
  EXPECT_EQ(packet.ops[0].pass, &packet.passes[0]);
  EXPECT_TRUE(packet.passes[0].sealed);
  EXPECT_EQ(packet.ops[0].highWater.vertex, 0u);
  EXPECT_EQ(gfx::get_render_target_size(), (dadaza::Vec2<uint32_t>{320, 200}));
  EXPECT_FALSE(packet.passes[1].colorAttachments[0].clear);
  EXPECT_EQ(gfx::detail::recorded_scissor(), (gfx::ClipRect{0, 0, 320, 200}));
  gfx::RenderTargetLayout layout = gfx::get_render_target_layout();
  EXPECT_EQ(layout.colorCount, 1u);
  EXPECT_EQ(layout.depthFormat, wgpu::TextureFormat::Undefined);  // no depth in this pass
  gfx::end_color_pass();
  ASSERT_EQ(packet.ops.size(), 2u);
  EXPECT_EQ(packet.ops[1].pass, &packet.passes[1]);
  gfx::finish();  // nothing open: nothing to seal
  EXPECT_EQ(packet.ops.size(), 2u);
  gfx::detail::end_recording();
}

TEST_F(Recording, OpsCarryTheHighWaterMarksOfWhatWasPushedBefore) {
  begin();
  uint8_t bytes[100] = {};
  EXPECT_EQ(gfx::push_verts(bytes, 100, 4), (gfx::Range{0, 100}));
  EXPECT_EQ(gfx::push_indices(bytes, 6, 0), (gfx::Range{0, 6}));
  EXPECT_EQ(gfx::push_indices(bytes, 2, 4), (gfx::Range{8, 2}));
  gfx::finish();
  ASSERT_EQ(packet.ops.size(), 1u);
  EXPECT_EQ(packet.ops[0].highWater.vertex, 100u);
  EXPECT_EQ(packet.ops[0].highWater.index, 10u);
  gfx::detail::end_recording();
}

TEST_F(Recording, OffscreenPassesGoBeforeTheEfbPassTheyInterrupt) {
  begin();
  gfx::push_draw_command(TestDraw{1});
  gfx::begin_offscreen(256, 128);
  EXPECT_TRUE(gfx::is_offscreen());
  EXPECT_EQ(gfx::get_render_target_size(), (dadaza::Vec2<uint32_t>{256, 128}));
  ASSERT_EQ(packet.passes.size(), 1u);  // the EFB pass was set aside
  EXPECT_EQ(packet.passes[0].label, "Offscreen");
  EXPECT_FLOAT_EQ(packet.passes[0].depthClearValue, 0.0f);
  gfx::end_offscreen();
  EXPECT_FALSE(gfx::is_offscreen());
  ASSERT_EQ(packet.passes.size(), 2u);
  EXPECT_EQ(packet.passes[1].label, "EFB");
  EXPECT_EQ(commands(1, gfx::CommandType::Draw), 1u);  // the EFB pass goes on, unsplit
  EXPECT_EQ(gfx::get_render_target_size(), (dadaza::Vec2<uint32_t>{640, 480}));
  EXPECT_TRUE(packet.passes[0].skip);  // nobody keeps its result
  gfx::finish();
  gfx::detail::end_recording();
}

TEST(RecordingDeathTest, EndingWithoutFinishAndFinishingOffscreenEndTheProcess) {
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;
        gfx::testing::suppress_render_worker(true);
        gfx::detail::FramePacket packet;
        gfx::detail::begin_recording(packet, 0);
        gfx::detail::end_recording();
      },
      "end_frame called before finish finalized the current render pass");
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;
        gfx::testing::suppress_render_worker(true);
        gfx::detail::FramePacket packet;
        gfx::detail::begin_recording(packet, 0);
        gfx::begin_offscreen(4, 4);
        gfx::finish();
      },
      "finish called while offscreen rendering is active");
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;
        gfx::testing::suppress_render_worker(true);
        gfx::detail::FramePacket packet;
        gfx::detail::begin_recording(packet, 0);
        gfx::begin_offscreen(0, 4);
      },
      "begin_offscreen requires nonzero dimensions \\(0x4\\)");
}

TEST(RecordingOwner, TheBeginningThreadOwnsUntilAnotherTakesOverAndNobodyOutsideAFrame) {
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});
  gfx::detail::take_recording_ownership();  // outside a frame: nothing to own
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});

  gfx::testing::suppress_render_worker(true);
  gfx::detail::FramePacket packet;
  gfx::detail::begin_recording(packet, 0);
  EXPECT_EQ(gfx::detail::recording_owner(), std::this_thread::get_id());
  std::thread::id worker;
  std::thread thread([&] {
    worker = std::this_thread::get_id();
    gfx::detail::take_recording_ownership();
    gfx::set_viewport({1, 2, 3, 4, 0, 1});
  });
  thread.join();
  EXPECT_EQ(gfx::detail::recording_owner(), worker);
  EXPECT_EQ(gfx::detail::recorded_viewport().left, 1.0f);
  gfx::detail::take_recording_ownership();  // as the drain does
  gfx::set_scissor({0, 0, 8, 8});
  EXPECT_EQ(gfx::detail::recorded_scissor(), (gfx::ClipRect{0, 0, 8, 8}));
  gfx::finish();
  gfx::detail::end_recording();
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});
  gfx::detail::shutdown_recording();
}

TEST(RecordingOwnerDeathTest, RecordingWithoutTheHandBackEndsTheProcess) {
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;
        gfx::testing::suppress_render_worker(true);
        gfx::detail::FramePacket packet;
        gfx::detail::begin_recording(packet, 0);
        std::thread thread([] { gfx::detail::take_recording_ownership(); });
        thread.join();
        gfx::set_viewport({5, 6, 7, 8, 0, 1});
      },
      "SetViewport recorded on a thread that does not own recording");
}

}  // namespace recording_test
