#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/encoding.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace encoding_test {

namespace gfx = dadaza::gfx;
namespace null = dadaza::webgpu::null;

template <typename T>
void add(gfx::RenderPass& pass, gfx::CommandType type, const T& payload) {
  gfx::Command& command = pass.commands.emplace_back();
  command.type = type;
  std::memcpy(command.payload.data(), &payload, sizeof(T));
}

std::vector<std::string> args_of(const char* name) {
  std::vector<std::string> out;
  for (const auto& call : null::calls_named(name)) {
    out.push_back(call.args);
  }
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline int g_customDraws = 0;
inline uint32_t g_lastPayloadSize = 0;
inline int g_completions = 0;

// The renderer on the null device; ops are encoded by hand on an encoder of the test.
class Encoding : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    gfx::initialize();
    device = dadaza::webgpu::g_device;
    encoder = device.CreateCommandEncoder();
    wgpu::TextureDescriptor desc;
    desc.size = {640, 480, 1};
    desc.format = wgpu::TextureFormat::RGBA8Unorm;
    desc.usage = wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst;
    target = device.CreateTexture(&desc);
    g_customDraws = 0;
    g_completions = 0;
    null::clear_call_log();
  }
  void TearDown() override {
    encoder = nullptr;
    target = nullptr;
    device = nullptr;
    gfx::shutdown();
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  gfx::RenderPass colour_pass(const char* label) {
    gfx::RenderPass pass;
    pass.label = label;
    pass.colorAttachmentCount = 1;
    pass.colorAttachments[0].kind = gfx::ColorTargetKind::SceneColor;
    pass.colorAttachments[0].format = wgpu::TextureFormat::RGBA8Unorm;
    pass.colorAttachments[0].size = {640, 480, 1};
    pass.colorAttachments[0].view = target.CreateView();
    pass.hasDepth = false;
    pass.sealed = true;
    return pass;
  }

  SDL_Window* window = nullptr;
  wgpu::Device device;
  wgpu::CommandEncoder encoder;
  wgpu::Texture target;
};

TEST_F(Encoding, StagingCopiesFollowTheMarksInFourByteSteps) {
  gfx::detail::FramePacket packet;
  packet.stagingIndex = 0;
  gfx::FrameOp op;
  op.kind = gfx::FrameOpKind::Copy;  // no copy: only the staging copies run
  op.highWater.vertex = 100;
  gfx::detail::encode_op(encoder, packet, op);
  std::vector<std::string> copies = args_of("CommandEncoderCopyBufferToBuffer");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0], "sourceOffset=0")) << copies[0];
  EXPECT_TRUE(has(copies[0], "size=100")) << copies[0];
  EXPECT_EQ(packet.copiedVertex, 100u);
  EXPECT_EQ(null::count_calls("CommandEncoderPushDebugGroup"), 1u);

  null::clear_call_log();
  gfx::detail::encode_op(encoder, packet, op);  // unchanged marks: nothing, not even the zone
  EXPECT_EQ(null::count_calls("CommandEncoderCopyBufferToBuffer"), 0u);
  EXPECT_EQ(null::count_calls("CommandEncoderPushDebugGroup"), 0u);

  null::clear_call_log();
  packet.copiedUniform = 2;
  op.highWater.uniform = 6;
  gfx::detail::encode_op(encoder, packet, op);
  copies = args_of("CommandEncoderCopyBufferToBuffer");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0], "sourceOffset=5242880")) << copies[0];  // the uniform region, from byte 0
  EXPECT_TRUE(has(copies[0], "destinationOffset=0")) << copies[0];
  EXPECT_TRUE(has(copies[0], "size=8")) << copies[0];
  EXPECT_EQ(packet.copiedUniform, 6u);
}

TEST_F(Encoding, UploadsFromTheStagingBufferUse256ByteRows) {
  gfx::detail::FramePacket packet;
  gfx::TextureUpload upload;
  upload.offset = 512;
  upload.bytesPerRow = 100;
  upload.rowsPerImage = 2;
  upload.destination.texture = target;
  upload.size = {25, 2, 1};
  gfx::FrameOp op;
  op.kind = gfx::FrameOpKind::Copy;
  op.uploads.push_back(&upload);
  gfx::detail::encode_op(encoder, packet, op);
  std::vector<std::string> uploads = args_of("CommandEncoderCopyBufferToTexture");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_TRUE(has(uploads[0], "offset=" + std::to_string(0x2700000 + 512))) << uploads[0];
  EXPECT_TRUE(has(uploads[0], "bytesPerRow=256")) << uploads[0];
  EXPECT_EQ(packet.uploadsDone, 1u);
}

TEST_F(Encoding, PassesAreLabelledWithTheirNumber) {
  gfx::RenderPass efb = colour_pass("EFB");
  gfx::detail::encode_pass(encoder, efb, 3);
  gfx::RenderPass unnamed = colour_pass("");
  gfx::detail::encode_pass(encoder, unnamed, 3);
  gfx::RenderPass open = colour_pass("Open");
  open.sealed = false;
  gfx::detail::encode_pass(encoder, open, 4);  // not sealed: nothing
  gfx::RenderPass skipped = colour_pass("Skipped");
  skipped.skip = true;
  gfx::detail::encode_pass(encoder, skipped, 5);
  std::vector<std::string> passes = args_of("CommandEncoderBeginRenderPass");
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_TRUE(has(passes[0], "label=\"EFB 3\"")) << passes[0];
  EXPECT_TRUE(has(passes[1], "label=\"Render pass 3\"")) << passes[1];
}

TEST_F(Encoding, ViewportDepthIsReversedAndScissorsAreClampedToTheTarget) {
  gfx::RenderPass pass = colour_pass("EFB");
  add(pass, gfx::CommandType::SetViewport, dadaza::webgpu::Viewport{0, 0, 640, 480, 0.0f, 1.0f});
  add(pass, gfx::CommandType::SetViewport, dadaza::webgpu::Viewport{0, 0, 640, 480, 0.25f, 0.5f});
  add(pass, gfx::CommandType::SetScissor, gfx::ClipRect{600, 0, 100, 480});
  add(pass, gfx::CommandType::SetScissor, gfx::ClipRect{700, 500, 10, 10});
  gfx::detail::encode_pass(encoder, pass, 0);
  std::vector<std::string> viewports = args_of("RenderPassEncoderSetViewport");
  ASSERT_EQ(viewports.size(), 2u);
  EXPECT_TRUE(has(viewports[0], "minDepth=0, maxDepth=1")) << viewports[0];
  EXPECT_TRUE(has(viewports[1], "minDepth=0.5, maxDepth=0.75")) << viewports[1];
  std::vector<std::string> scissors = args_of("RenderPassEncoderSetScissorRect");
  ASSERT_EQ(scissors.size(), 2u);
  EXPECT_TRUE(has(scissors[0], "x=600, y=0, width=40, height=480")) << scissors[0];
  EXPECT_TRUE(has(scissors[1], "x=640, y=480, width=0, height=0")) << scissors[1];
}

TEST_F(Encoding, LoadOpsFollowTheClearFlags) {
  gfx::RenderPass cleared = colour_pass("Cleared");
  cleared.colorAttachments[0].clearColor = {0.5f, 0, 0, 1};
  gfx::detail::encode_pass(encoder, cleared, 0);
  gfx::RenderPass loaded = colour_pass("Loaded");
  loaded.colorAttachments[0].clear = false;
  gfx::detail::encode_pass(encoder, loaded, 1);
  std::vector<std::string> passes = args_of("CommandEncoderBeginRenderPass");
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_TRUE(has(passes[0], "loadOp=Clear")) << passes[0];
  EXPECT_TRUE(has(passes[1], "loadOp=Load")) << passes[1];
}

void custom_draw(const gfx::DrawContext& context, const wgpu::RenderPassEncoder& pass, const void* payload,
                 uint32_t size, uint64_t user) {
  ++g_customDraws;
  g_lastPayloadSize = size;
  EXPECT_EQ(user, 7u);
  EXPECT_TRUE(context.vertexBuffer);
  EXPECT_EQ(context.layout.colorCount, 1u);
  pass.SetViewport(1, 1, 1, 1, 0, 1);  // the draw changes state the next draws must not see
}

TEST_F(Encoding, ACustomDrawLeavesThePassAsItFoundIt) {
  wgpu::BindGroupLayoutDescriptor layoutDesc;
  wgpu::BindGroupLayout layout = device.CreateBindGroupLayout(&layoutDesc);
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.layout = layout;
  gfx::detail::set_empty_texture_bind_group(device.CreateBindGroup(&groupDesc));
  uint64_t type = gfx::register_draw_type({"Test", &custom_draw, 7});
  gfx::RenderPass pass = colour_pass("EFB");
  add(pass, gfx::CommandType::SetViewport, dadaza::webgpu::Viewport{0, 0, 640, 480, 0.0f, 1.0f});
  add(pass, gfx::CommandType::SetScissor, gfx::ClipRect{0, 0, 320, 240});
  gfx::CustomDrawPayload payload;
  payload.type = type;
  payload.size = 12;
  add(pass, gfx::CommandType::CustomDraw, payload);
  payload.type = type + 1;  // not registered: nothing drawn
  add(pass, gfx::CommandType::CustomDraw, payload);
  null::clear_call_log();
  gfx::detail::encode_pass(encoder, pass, 0);
  EXPECT_EQ(g_customDraws, 1);
  EXPECT_EQ(g_lastPayloadSize, 12u);
  std::vector<std::string> calls;
  for (const auto& call : null::call_log()) {
    if (call.name.rfind("RenderPassEncoderSet", 0) == 0) {
      calls.push_back(call.name.substr(20));
    }
  }
  std::vector<std::string> expected = {"BindGroup", "BindGroup", "Viewport", "ScissorRect",  // the pass opens
                                       "Viewport",                                            // the custom draw
                                       "BindGroup", "BindGroup", "Viewport", "ScissorRect",   // restored
                                       "BindGroup", "BindGroup", "Viewport", "ScissorRect"};
  EXPECT_EQ(calls, expected);
  gfx::unregister_draw_type(type);
  gfx::detail::set_empty_texture_bind_group(nullptr);
}

void encoder_task(const gfx::EncoderTaskContext& context, const wgpu::CommandEncoder& encoder, const void* payload,
                  uint32_t size, uint64_t user) {
  EXPECT_TRUE(context.uniformBuffer);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::memcmp(payload, "task", 4), 0);
}

void task_done(const gfx::EncoderTaskCompletionContext& context, const void* payload, uint32_t size, uint64_t user) {
  EXPECT_TRUE(context.device);
  EXPECT_EQ(std::memcmp(payload, "task", 4), 0);
  ++g_completions;
}

TEST_F(Encoding, EncoderTasksRunAndLeaveTheirCompletionForAfterTheSubmit) {
  uint64_t type = gfx::register_encoder_task_type({"Test", &encoder_task, 0, &task_done});
  gfx::detail::FramePacket packet;
  gfx::EncoderTask task;
  task.type = type;
  task.size = 4;
  std::memcpy(task.payload.data(), "task", 4);
  gfx::FrameOp op;
  op.kind = gfx::FrameOpKind::Task;
  op.task = &task;
  gfx::detail::encode_op(encoder, packet, op);
  ASSERT_EQ(packet.callbacks.size(), 1u);
  EXPECT_EQ(g_completions, 0);
  std::memcpy(task.payload.data(), "gone", 4);  // the completion holds its own copy
  packet.callbacks[0]();
  EXPECT_EQ(g_completions, 1);
  gfx::unregister_encoder_task_type(type);
}

}  // namespace encoding_test
