#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace push_test {

namespace gfx = dadaza::gfx;
namespace null = dadaza::webgpu::null;

inline int g_drains = 0;

std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%#llx", static_cast<unsigned long long>(value));
  return text;
}

void draw_nothing(const gfx::DrawContext&, const wgpu::RenderPassEncoder&, const void*, uint32_t, uint64_t) {}
void encode_nothing(const gfx::EncoderTaskContext&, const wgpu::CommandEncoder&, const void*, uint32_t, uint64_t) {}

// The renderer on the null device with a 640 x 480 scene target; the test records its own packet and the ops
// stay in it.
class Pushes : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    gfx::initialize();
    savedSize = dadaza::webgpu::g_frameBuffer.size;
    dadaza::webgpu::g_frameBuffer.size = {640, 480, 1};
    gfx::testing::suppress_render_worker(true);
    g_drains = 0;
    gfx::detail::set_recording_hooks({nullptr, [] { ++g_drains; }});
  }
  void TearDown() override {
    gfx::detail::shutdown_recording();
    gfx::detail::set_recording_hooks({});
    gfx::testing::suppress_render_worker(false);
    dadaza::webgpu::g_frameBuffer.size = savedSize;
    gfx::shutdown();
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }
  void begin() { gfx::detail::begin_recording(packet, 1); }
  void end() {
    gfx::finish();
    gfx::detail::end_recording();
  }
  std::vector<gfx::FrameOpKind> op_kinds() const {
    std::vector<gfx::FrameOpKind> kinds;
    for (const gfx::FrameOp& op : packet.ops) {
      kinds.push_back(op.kind);
    }
    return kinds;
  }

  SDL_Window* window = nullptr;
  gfx::detail::FramePacket packet;
  wgpu::Extent3D savedSize;
};

TEST_F(Pushes, UniformsAlignToTheDeviceEvenWhenEmpty) {
  ASSERT_EQ(gfx::align_uniform(1), 256u);
  EXPECT_EQ(gfx::align_uniform(0), 0u);
  EXPECT_EQ(gfx::align_uniform(257), 512u);
  begin();
  struct Step {
    uint64_t size;
    gfx::Range range;
    uint64_t used;
  };
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const Step steps[] = {
      {4, {0, 4}, 4},
      {4, {256, 4}, 260},
      {0, {512, 0}, 512},  // nothing written, but the padding stays
      {4, {512, 4}, 516},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.range.offset);
    EXPECT_EQ(gfx::push_uniform(s.size != 0 ? bytes : nullptr, s.size), s.range);
    EXPECT_EQ(packet.uniforms.size(), s.used);
  }
  EXPECT_EQ(packet.uniforms.data()[256], 1);
  EXPECT_EQ(packet.uniforms.data()[4], 0);  // padding is zero
  end();
}

TEST_F(Pushes, PushesOutsideAFrameWarnAndGiveTheEmptyRange) {
  testing_support::SdkLogCapture log;
  const uint8_t bytes[4] = {};
  EXPECT_EQ(gfx::push_verts(bytes, 4, 4), gfx::Range{});
  EXPECT_EQ(gfx::push_indices(bytes, 4, 0), gfx::Range{});
  EXPECT_EQ(gfx::push_uniform(bytes, 4), gfx::Range{});
  EXPECT_EQ(gfx::push_storage(bytes, 4), gfx::Range{});
  for (const char* name : {"push_verts", "push_indices", "push_uniform", "push_storage"}) {
    EXPECT_EQ(log.count(std::string(name) + ": called outside an active frame"), 1u) << name;
  }
}

TEST_F(Pushes, TextureRowsAreStagedAt256ByteStrides) {
  begin();
  std::vector<uint8_t> rows(300);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i] = static_cast<uint8_t>(i + 1);
  }
  // 100 bytes a row, 3 rows: 768 bytes reserved, each row at its own 256-byte boundary.
  EXPECT_EQ(gfx::push_texture_data(rows.data(), 100, 3), (gfx::Range{0, 768}));
  EXPECT_EQ(packet.textureData.size(), 768u);
  for (uint32_t row = 0; row < 3; ++row) {
    EXPECT_EQ(std::memcmp(packet.textureData.data() + row * 256, rows.data() + row * 100, 100), 0) << row;
    EXPECT_EQ(packet.textureData.data()[row * 256 + 100], 0) << row;
  }
  EXPECT_EQ(gfx::push_texture_data(rows.data(), 256, 1), (gfx::Range{768, 256}));
  EXPECT_EQ(gfx::push_texture_data(rows.data(), 257, 1), (gfx::Range{1024, 512}));
  end();
}

TEST_F(Pushes, UploadsPastTheTextureDataRegionGoThroughAnOverflowBuffer) {
  begin();
  packet.textureData.append_zeroes(gfx::kTextureDataSize - 512);
  std::vector<uint8_t> rows(200, 0x5A);
  wgpu::TexelCopyTextureInfo destination;
  null::clear_call_log();
  gfx::queue_texture_upload_data(rows.data(), 100, 2, destination, {100, 2, 1});  // ends exactly at 24 MiB
  EXPECT_EQ(null::calls_named("DeviceCreateBuffer").size(), 0u);
  gfx::queue_texture_upload_data(rows.data(), 100, 1, destination, {100, 1, 1});  // one byte row too many
  ASSERT_EQ(packet.uploads.size(), 2u);
  EXPECT_EQ(packet.uploads[0].offset, gfx::kTextureDataSize - 512);
  EXPECT_FALSE(packet.uploads[0].buffer);
  EXPECT_EQ(packet.textureData.size(), gfx::kTextureDataSize);
  const gfx::TextureUpload& overflow = packet.uploads[1];
  EXPECT_TRUE(overflow.buffer);
  EXPECT_EQ(overflow.offset, 0u);
  EXPECT_EQ(overflow.bytesPerRow, 100u);
  EXPECT_EQ(overflow.rowsPerImage, 1u);
  auto created = null::calls_named("DeviceCreateBuffer");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_NE(created[0].args.find("Overflow Texture Upload Buffer"), std::string::npos) << created[0].args;
  EXPECT_EQ(null::calls_named("BufferUnmap").size(), 1u);
  end();
}

TEST_F(Pushes, CustomDrawsCheckTypePayloadAndPass) {
  uint64_t type = gfx::register_draw_type({"Test", &draw_nothing, 0});
  ASSERT_NE(type, 0u);
  uint8_t payload[129];
  for (size_t i = 0; i < sizeof(payload); ++i) {
    payload[i] = static_cast<uint8_t>(i + 1);
  }
  struct Case {
    const char* name;
    uint64_t type;
    const void* payload;
    uint64_t size;
    bool accepted;
    std::string warning;
  };
  const Case cases[] = {
      {"id 0", 0, payload, 4, false, "push_custom_draw: invalid draw type"},
      {"129 bytes", type, payload, 129, false, "push_custom_draw: payload size 129 exceeds inline payload size 128"},
      {"null with size", type, nullptr, 4, false, "push_custom_draw: non-zero payload size with null payload"},
      {"unregistered", type + 1, payload, 4, false, "push_custom_draw: unregistered draw type " + hex(type + 1)},
      {"128 bytes", type, payload, 128, true, ""},
      {"null and 0", type, nullptr, 0, true, ""},
  };
  begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::SdkLogCapture log;
    size_t before = packet.passes[0].commands.size();
    int drains = g_drains;
    EXPECT_EQ(gfx::push_custom_draw(c.type, c.payload, c.size), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(log.count(c.warning), 1u);
      EXPECT_EQ(packet.passes[0].commands.size(), before);
      EXPECT_EQ(g_drains, drains);  // refused before the drain
      continue;
    }
    EXPECT_EQ(g_drains, drains + 1);
    ASSERT_EQ(packet.passes[0].commands.size(), before + 1);
    const gfx::Command& command = packet.passes[0].commands.back();
    EXPECT_EQ(command.type, gfx::CommandType::CustomDraw);
    gfx::CustomDrawPayload recorded;
    std::memcpy(&recorded, command.payload.data(), sizeof(recorded));
    EXPECT_EQ(recorded.type, type);
    EXPECT_EQ(recorded.size, c.size);
    gfx::CustomDrawPayload expected;
    if (c.size != 0) {
      std::memcpy(expected.payload.data(), c.payload, c.size);
    }
    EXPECT_EQ(recorded.payload, expected.payload);  // the rest is zero
  }
  // Offscreen passes take custom draws too.
  gfx::begin_offscreen(64, 64);
  EXPECT_TRUE(gfx::push_custom_draw(type, payload, 8));
  gfx::end_offscreen();
  end();
  EXPECT_EQ(packet.stats.drawCount, 3u);
  gfx::unregister_draw_type(type);
}

TEST_F(Pushes, EncoderTasksAreRefusedOffscreenAndOtherwiseStandBetweenPasses) {
  uint64_t type = gfx::register_encoder_task_type({"Test", &encode_nothing, 0, nullptr});
  ASSERT_NE(type, 0u);
  begin();
  {
    testing_support::SdkLogCapture log;
    gfx::begin_offscreen(64, 64);
    EXPECT_FALSE(gfx::push_encoder_task(type, "task", 4));
    EXPECT_EQ(log.count("push_encoder_task: unsupported while an offscreen pass is active"), 1u);
    gfx::end_offscreen();
    EXPECT_TRUE(packet.tasks.empty());
  }
  size_t efb = packet.passes.size() - 1;
  EXPECT_TRUE(gfx::push_encoder_task(type, "task", 4));
  EXPECT_TRUE(packet.passes[efb].sealed);
  EXPECT_FALSE(packet.passes[efb].skip);  // it clears the frame
  ASSERT_EQ(packet.tasks.size(), 1u);
  EXPECT_EQ(packet.tasks[0].size, 4u);
  EXPECT_EQ(std::memcmp(packet.tasks[0].payload.data(), "task", 4), 0);
  EXPECT_EQ(packet.tasks[0].payload[4], 0);
  ASSERT_EQ(packet.passes.size(), efb + 2);
  const gfx::RenderPass& resumed = packet.passes[efb + 1];
  EXPECT_EQ(resumed.label, "EFB");
  EXPECT_FALSE(resumed.colorAttachments[0].clear);  // it loads what came before
  EXPECT_FALSE(resumed.clearDepth);
  EXPECT_EQ(gfx::detail::current_pass_index(), efb + 1);
  // A task right after another: the loading pass between them does nothing.
  EXPECT_TRUE(gfx::push_encoder_task(type, nullptr, 0));
  EXPECT_TRUE(packet.passes[efb + 1].skip);
  end();
  std::vector<gfx::FrameOpKind> kinds = op_kinds();
  ASSERT_GE(kinds.size(), 5u);
  std::vector<gfx::FrameOpKind> tail(kinds.end() - 5, kinds.end());
  EXPECT_EQ(tail, (std::vector<gfx::FrameOpKind>{gfx::FrameOpKind::Pass, gfx::FrameOpKind::Task,
                                                 gfx::FrameOpKind::Pass, gfx::FrameOpKind::Task,
                                                 gfx::FrameOpKind::Pass}));
  gfx::unregister_encoder_task_type(type);
}

TEST_F(Pushes, ATextureCopySealsTheOpenPassAndLeavesNoneOpen) {
  uint64_t draw = gfx::register_draw_type({"Test", &draw_nothing, 0});
  begin();
  const uint8_t bytes[8] = {};
  gfx::push_verts(bytes, 8, 4);
  wgpu::TexelCopyTextureInfo source;
  wgpu::TexelCopyTextureInfo destination;
  source.mipLevel = 1;
  gfx::queue_texture_copy(source, destination, {16, 8, 1});
  EXPECT_TRUE(packet.passes[0].sealed);
  EXPECT_EQ(gfx::detail::current_pass_index(), 0xFFFFFFFFu);
  ASSERT_EQ(packet.copies.size(), 1u);
  EXPECT_EQ(packet.copies[0].source.mipLevel, 1u);
  EXPECT_EQ(packet.copies[0].size.width, 16u);
  EXPECT_EQ(op_kinds(), (std::vector<gfx::FrameOpKind>{gfx::FrameOpKind::Pass, gfx::FrameOpKind::Copy}));
  EXPECT_EQ(packet.ops[1].copy, &packet.copies[0]);
  EXPECT_EQ(packet.ops[1].highWater.vertex, 8u);  // encoded after what was pushed before
  {
    testing_support::SdkLogCapture log;
    EXPECT_FALSE(gfx::push_custom_draw(draw, nullptr, 0));
    EXPECT_EQ(log.count("push_custom_draw: called outside an active render pass"), 1u);
  }
  // A second copy with nothing open seals nothing more.
  gfx::queue_texture_copy(source, destination, {1, 1, 1});
  EXPECT_EQ(op_kinds(), (std::vector<gfx::FrameOpKind>{gfx::FrameOpKind::Pass, gfx::FrameOpKind::Copy,
                                                       gfx::FrameOpKind::Copy}));
  gfx::finish();
  gfx::detail::end_recording();
  gfx::unregister_draw_type(draw);
}

}  // namespace push_test
