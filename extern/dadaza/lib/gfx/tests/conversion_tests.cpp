// The GPU conversions on the null device: which copy formats convert, the passes the encoder records for EFB
// copies and palette conversions, and depth peek's bookkeeping (slots, throttle, mapping results).
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/depth_peek.hpp"
#include "gfx/encoding.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "gfx/texture.hpp"
#include "narwick/gx_enum.h"
#include "testing/sdk_log.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace conversion_test {

namespace gfx = dadaza::gfx;
namespace gpu = dadaza::webgpu;
namespace null = dadaza::webgpu::null;
namespace depth_peek = dadaza::gfx::depth_peek;
namespace copy_conv = dadaza::gfx::tex_copy_conv;
namespace palette_conv = dadaza::gfx::tex_palette_conv;

std::vector<std::string> pass_labels() {
  std::vector<std::string> out;
  for (const auto& call : null::calls_named("CommandEncoderBeginRenderPass")) {
    size_t start = call.args.find("label=\"");
    if (start != std::string::npos) {
      start += 7;
      out.push_back(call.args.substr(start, call.args.find('"', start) - start));
    }
  }
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::atomic<int64_t> g_now{0};
int64_t test_clock() { return g_now.load(); }

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(gpu::initialize(DADAZA_BACKEND_NULL, false));
    ASSERT_TRUE(gpu::g_hasCoreFeatures);
    gfx::initialize();
    device = gpu::g_device;
    encoder = device.CreateCommandEncoder();
    null::clear_call_log();
  }
  void TearDown() override {
    depth_peek::testing::set_clock(nullptr);
    depth_peek::set_viewport_policy(0);
    encoder = nullptr;
    device = nullptr;
    gfx::shutdown();
    gpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  wgpu::Texture make_texture(uint32_t width, uint32_t height, wgpu::TextureFormat format, uint32_t samples = 1) {
    wgpu::TextureDescriptor desc;
    desc.size = {width, height, 1};
    desc.format = format;
    desc.sampleCount = samples;
    desc.usage = wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::TextureBinding |
                 wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst;
    return device.CreateTexture(&desc);
  }

  // A sealed EFB pass of 640 × 480 with colour and depth, ending with a copy of `rect` into `target`.
  gfx::RenderPass copy_pass(std::shared_ptr<gfx::TextureRef> target, gfx::ClipRect rect, uint32_t format,
                            uint32_t pixelFormat) {
    gfx::RenderPass pass;
    pass.label = "EFB";
    pass.colorAttachmentCount = 1;
    pass.colorAttachments[0].kind = gfx::ColorTargetKind::SceneColor;
    pass.colorAttachments[0].format = gfx::color_format();
    pass.colorAttachments[0].size = {640, 480, 1};
    colour = make_texture(640, 480, gfx::color_format());
    pass.colorAttachments[0].view = colour.CreateView();
    pass.colorTexture = colour;
    pass.colorSampleView = pass.colorAttachments[0].view;
    depth = make_texture(640, 480, wgpu::TextureFormat::Depth32Float);
    pass.depthSampleView = depth.CreateView();
    pass.hasDepth = false;
    pass.sealed = true;
    pass.copyTarget = std::move(target);
    pass.copyRect = rect;
    pass.copyFormat = format;
    pass.copyPixelFormat = pixelFormat;
    pass.copyUniforms = {0, 32};
    return pass;
  }

  // Runs `work` on the render worker and waits for it.
  template <typename F>
  void on_worker(F work) {
    gfx::render_worker::enqueue_work(work);
    gfx::render_worker::synchronize();
  }

  SDL_Window* window = nullptr;
  wgpu::Device device;
  wgpu::CommandEncoder encoder;
  wgpu::Texture colour;
  wgpu::Texture depth;
};

TEST_F(Conversion, CopyFormatsThatNeedAConversionPass) {
  struct Case {
    uint32_t format;
    bool converts;
  };
  const Case cases[] = {{GX_TF_I8, true},     {GX_CTF_GB8, true},      {GX_TF_I4, true},     {GX_TF_RGB565, true},
                        {GX_TF_Z16, true},    {GX_TF_Z8, true},        {GX_TF_RGBA8, false}, {GX_TF_RGB5A3, false},
                        {GX_TF_Z24X8, false}, {GX_CTF_Z8M, false},     {GX_CTF_YUVA8, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(copy_conv::needs_conversion(c.format), c.converts) << copy_conv::format_as(c.format);
  }
  EXPECT_TRUE(copy_conv::snapshot_depth_supported());

  // Without the core features the depth conversions and snapshots are not built.
  gpu::g_hasCoreFeatures = false;
  copy_conv::initialize();
  gpu::g_hasCoreFeatures = true;
  EXPECT_FALSE(copy_conv::needs_conversion(GX_TF_Z16));
  EXPECT_FALSE(copy_conv::needs_conversion(GX_TF_Z8));
  EXPECT_TRUE(copy_conv::needs_conversion(GX_TF_I8));
  EXPECT_FALSE(copy_conv::snapshot_depth_supported());

  copy_conv::shutdown();
  EXPECT_FALSE(copy_conv::needs_conversion(GX_TF_I8));
}

TEST_F(Conversion, FormatNames) {
  EXPECT_EQ(copy_conv::format_as(GX_TF_I8), "GX_TF_I8");
  EXPECT_EQ(copy_conv::format_as(GX_CTF_Z16L), "GX_CTF_Z16L");
  EXPECT_EQ(copy_conv::format_as(GX_TF_C4), "GXTexFmt(8)");
  EXPECT_EQ(copy_conv::format_as(99), "GXTexFmt(99)");
}

TEST_F(Conversion, EveryModuleIsLabelledAndBuilt) {
  gfx::shutdown();
  null::clear_call_log();
  gfx::initialize();
  std::string all;
  for (const auto& call : null::calls_named("DeviceCreateRenderPipeline")) {
    all += call.args + "\n";
  }
  for (const char* label : {"TexCopyConv Blit", "TexCopyConv I4", "TexCopyConv GB8", "TexCopyConv Z8",
                            "TexCopyConv Z16", "Depth Snapshot", "Depth Snapshot MS", "TexPaletteConv Direct",
                            "TexPaletteConv FromFloat8", "TexPaletteConv FromFloat4"}) {
    EXPECT_TRUE(has(all, std::string("label=\"") + label + "\"")) << label;
  }
  EXPECT_EQ(null::count_calls("DeviceCreateComputePipeline"), 1u);
}

TEST_F(Conversion, EfbCopiesTakeTheCheapestPath) {
  bool sceneIsRgba8 = gfx::color_format() == wgpu::TextureFormat::RGBA8Unorm;
  struct Case {
    const char* name;
    uint32_t format;
    uint32_t pixelFormat;
    uint32_t targetWidth;
    bool renderTarget;     // a target in the scene format, else a conversion texture (RGBA8)
    const char* expected;  // the pass after the EFB pass, or "copy" for a texture copy
  };
  const Case cases[] = {
      {"intensity", GX_TF_I8, 1, 640, false, "TexCopyConv Pass"},
      {"scaled intensity", GX_TF_I8, 1, 320, false, "TexCopyConv Pass"},
      {"plain", GX_TF_RGBA8, 1, 640, true, "copy"},
      {"scaled", GX_TF_RGBA8, 1, 320, true, "TexCopyConv Pass"},
      {"EFB without alpha", GX_TF_RGBA8, 0, 640, true, "TexCopyConv Pass"},
      {"RGBA8 target", GX_TF_RGB5A3, 1, 640, false, sceneIsRgba8 ? "copy" : "TexCopyConv Pass"},
      {"depth as Z16", GX_TF_Z16, 1, 640, false, "TexCopyConv Pass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    null::clear_call_log();
    uint32_t height = c.targetWidth * 3 / 4;
    auto target = c.renderTarget ? gfx::new_render_texture(c.targetWidth, height, c.format, "Resolved Texture")
                                 : gfx::new_conv_texture(c.targetWidth, height, c.format, "Copy Conv Texture");
    gfx::RenderPass pass = copy_pass(target, {0, 0, 640, 480}, c.format, c.pixelFormat);
    gfx::detail::encode_pass(encoder, pass, 0);
    std::string expected = c.expected;
    if (expected == "copy") {
      EXPECT_EQ(pass_labels(), (std::vector<std::string>{"EFB 0"}));
      EXPECT_EQ(null::count_calls("CommandEncoderCopyTextureToTexture"), 1u);
    } else {
      EXPECT_EQ(pass_labels(), (std::vector<std::string>{"EFB 0", expected}));
      EXPECT_EQ(null::count_calls("CommandEncoderCopyTextureToTexture"), 0u);
    }
  }
}

TEST_F(Conversion, DepthCopiesWithoutAConversionPipelineAreSkippedWithOneWarningPerFormat) {
  struct Case {
    uint32_t format;
    uint32_t targetWidth;
    bool renderTarget;
  };
  // Unscaled into a target in the scene format would otherwise copy the colour texture.
  const Case cases[] = {{GX_TF_Z24X8, 640, true}, {GX_TF_Z24X8, 320, true}, {GX_CTF_Z8M, 640, false}};
  std::vector<std::string> warnings;
  for (const Case& c : cases) {
    null::clear_call_log();
    auto target = c.renderTarget ? gfx::new_render_texture(c.targetWidth, c.targetWidth * 3 / 4, c.format, "Resolved")
                                 : gfx::new_conv_texture(c.targetWidth, c.targetWidth * 3 / 4, c.format, "Conv");
    gfx::RenderPass pass = copy_pass(target, {0, 0, 640, 480}, c.format, 1);
    testing_support::SdkLogCapture log;
    gfx::detail::encode_pass(encoder, pass, 0);
    EXPECT_EQ(pass_labels(), (std::vector<std::string>{"EFB 0"})) << c.format;
    EXPECT_EQ(null::count_calls("CommandEncoderCopyTextureToTexture"), 0u) << c.format;
    for (const std::string& line : log.messages(DADAZA_LOG_WARNING)) {
      warnings.push_back(line);
    }
  }
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "EFB copy: no conversion pipeline for depth format GX_TF_Z24X8, copy skipped",
                          "EFB copy: no conversion pipeline for depth format GX_CTF_Z8M, copy skipped"}));
}

TEST_F(Conversion, DepthCopiesFromMultisampledTargetsAreFatal) {
  auto target = gfx::new_conv_texture(640, 480, GX_TF_Z16, "Copy Conv Texture");
  gfx::RenderPass pass = copy_pass(target, {0, 0, 640, 480}, GX_TF_Z16, 1);
  pass.sampleCount = 4;
  EXPECT_DEATH(gfx::detail::encode_pass(encoder, pass, 0),
               "Depth tex copies from multisampled EFB targets are not supported");
}

TEST_F(Conversion, UnknownVariantsAndFormatsAreFatal) {
  palette_conv::ConvRequest request;
  request.variant = 3;
  EXPECT_DEATH(palette_conv::run(encoder, request), "invalid palette conv variant 3");
  copy_conv::ConvRequest copy;
  copy.format = GX_TF_RGBA8;
  EXPECT_DEATH(copy_conv::run(encoder, copy), "No copy conversion pipeline for format GX_TF_RGBA8");
}

TEST_F(Conversion, PaletteConversionsRunBeforeThePassEvenWhenItIsSkipped) {
  palette_conv::ConvRequest request;
  request.variant = palette_conv::FromFloat8;
  request.src = gfx::new_conv_texture(16, 8, GX_TF_I8, "Copy Conv Texture");
  request.dst = gfx::new_conv_texture(16, 8, GX_TF_RGBA8, "GX Dynamic Palette Texture");
  std::vector<uint8_t> palette(256 * 4, 0x40);
  request.tlut = gfx::new_static_texture_2d(256, 1, 1, 0xFFFFFFFF, palette, false, "Loaded TLUT");
  gfx::RenderPass pass = copy_pass(nullptr, {}, 0, 1);
  pass.paletteConversions = {request, request};
  gfx::detail::encode_pass(encoder, pass, 2);
  EXPECT_EQ(pass_labels(), (std::vector<std::string>{"TexPaletteConv Pass", "TexPaletteConv Pass", "EFB 2"}));

  null::clear_call_log();
  pass.skip = true;
  gfx::detail::encode_pass(encoder, pass, 3);
  EXPECT_EQ(pass_labels(), (std::vector<std::string>{"TexPaletteConv Pass", "TexPaletteConv Pass"}));
  std::vector<null::CallRecord> draws = null::calls_named("RenderPassEncoderDraw");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(has(draws[0].args, "vertexCount=3, instanceCount=1")) << draws[0].args;
}

TEST_F(Conversion, PaletteConversionsQueueOnTheOpenPass) {
  gfx::detail::FramePacket packet;
  gfx::testing::suppress_render_worker(true);
  gfx::detail::begin_recording(packet, 0);
  palette_conv::ConvRequest request;
  request.variant = palette_conv::FromFloat4;
  gfx::queue_palette_conv(request);
  uint32_t index = gfx::detail::current_pass_index();
  ASSERT_EQ(packet.passes[index].paletteConversions.size(), 1u);
  EXPECT_EQ(packet.passes[index].paletteConversions[0].variant, palette_conv::FromFloat4);
  EXPECT_DEATH(
      {
        packet.passes[index].sealed = true;
        gfx::queue_palette_conv(request);
      },
      "Attempted to append palette conversion to sealed render pass 0");
  gfx::finish();
  {
    testing_support::SdkLogCapture log;
    gfx::queue_palette_conv(request);  // no pass open: warned, nothing queued
    EXPECT_EQ(log.messages(DADAZA_LOG_WARNING),
              (std::vector<std::string>{"queue_palette_conv: called outside an active render pass"}));
  }
  EXPECT_EQ(packet.passes[index].paletteConversions.size(), 1u);
  gfx::detail::end_recording();
  gfx::testing::suppress_render_worker(false);
}

TEST_F(Conversion, DepthPeekAnswersFromTheLatestSnapshotOnly) {
  uint32_t value = 77;
  EXPECT_FALSE(depth_peek::read_latest(0, 0, value));
  EXPECT_EQ(value, 77u);
  std::vector<uint32_t> values(640 * 2, 0);
  values[640 + 639] = 0xAB123456;
  depth_peek::testing::set_latest(640, 2, values);
  EXPECT_TRUE(depth_peek::read_latest(639, 1, value));
  EXPECT_EQ(value, 0x123456u);  // 24 bits
  EXPECT_FALSE(depth_peek::read_latest(640, 1, value));
  EXPECT_FALSE(depth_peek::read_latest(0, 2, value));
  depth_peek::testing::reset();
  EXPECT_FALSE(depth_peek::read_latest(0, 0, value));
}

TEST_F(Conversion, DepthPeekMapsTheConsoleFrameBufferByPolicy) {
  struct Case {
    uint32_t srcWidth;
    uint32_t srcHeight;
    uint32_t policy;
    float scale[2];
    float offset[2];
  };
  const Case cases[] = {
      {1920, 1440, 0, {3, 3}, {0, 0}},  {2560, 1440, 0, {3, 3}, {320, 0}}, {2560, 1440, 1, {4, 3}, {0, 0}},
      {2560, 1440, 2, {1, 1}, {0, 0}},  {640, 480, 0, {1, 1}, {0, 0}},     {1920, 1440, 7, {3, 3}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.srcWidth << "x" << c.srcHeight << " policy " << c.policy);
    depth_peek::Params p = depth_peek::snapshot_params(640, 480, c.srcWidth, c.srcHeight, c.policy);
    EXPECT_EQ(p.dstSize[0], 640u);
    EXPECT_EQ(p.srcSize[1], c.srcHeight);
    EXPECT_FLOAT_EQ(p.scale[0], c.scale[0]);
    EXPECT_FLOAT_EQ(p.scale[1], c.scale[1]);
    EXPECT_FLOAT_EQ(p.offset[0], c.offset[0]);
    EXPECT_FLOAT_EQ(p.offset[1], c.offset[1]);
  }
  // Console pixel (0, 0) under scale 3 samples source pixel floor(0.5 × 3) = 1.
  depth_peek::Params p = depth_peek::snapshot_params(640, 480, 1920, 1440, 0);
  EXPECT_EQ(static_cast<int>(p.offset[0] + 0.5f * p.scale[0]), 1);
}

TEST_F(Conversion, DepthPeekTakesOneSnapshotPer33Milliseconds) {
  depth_peek::testing::set_clock(&test_clock);
  wgpu::Texture depthTexture = make_texture(640, 480, wgpu::TextureFormat::Depth32Float);
  wgpu::TextureView view = depthTexture.CreateView();
  auto encode_at = [&](int64_t ms) {
    g_now = ms * 1'000'000;
    on_worker([&] { depth_peek::encode_frame_snapshot(encoder, view, {640, 480, 1}, 1); });
    return null::count_calls("ComputePassEncoderDispatchWorkgroups");
  };
  EXPECT_EQ(encode_at(0), 0u);  // nothing requested
  depth_peek::request_snapshot();
  EXPECT_TRUE(depth_peek::testing::snapshot_requested());
  EXPECT_EQ(encode_at(1), 1u);
  EXPECT_FALSE(depth_peek::testing::snapshot_requested());
  EXPECT_EQ(depth_peek::testing::slot_state(0), 1);
  std::vector<null::CallRecord> dispatches = null::calls_named("ComputePassEncoderDispatchWorkgroups");
  EXPECT_TRUE(has(dispatches[0].args, "workgroupCountX=80, workgroupCountY=60, workgroupCountZ=1"))
      << dispatches[0].args;
  EXPECT_TRUE(has(null::calls_named("CommandEncoderCopyBufferToBuffer").back().args, "size=1228800"));

  depth_peek::request_snapshot();
  depth_peek::request_snapshot();
  EXPECT_EQ(encode_at(11), 1u);  // too soon: the request waits
  EXPECT_TRUE(depth_peek::testing::snapshot_requested());
  EXPECT_EQ(encode_at(41), 2u);
  EXPECT_EQ(depth_peek::testing::slot_state(1), 1);
}

TEST_F(Conversion, DepthPeekReadsBackAfterSubmitAndFreesFailedSlots) {
  wgpu::Texture depthTexture = make_texture(640, 480, wgpu::TextureFormat::Depth32Float);
  wgpu::TextureView view = depthTexture.CreateView();
  auto snapshot = [&](WGPUMapAsyncStatus status) {
    null::Controls controls = null::controls();
    controls.mapStatus = status;
    null::set_controls(controls);
    depth_peek::testing::reset();  // also lifts the throttle
    depth_peek::request_snapshot();
    on_worker([&] {
      depth_peek::encode_frame_snapshot(encoder, view, {640, 480, 1}, 1);
      wgpu::CommandBuffer commands = encoder.Finish();
      gpu::g_queue.Submit(1, &commands);
      depth_peek::after_submit();
    });
    gpu::g_instance.ProcessEvents();
    encoder = device.CreateCommandEncoder();
  };

  {
    testing_support::SdkLogCapture log;
    snapshot(WGPUMapAsyncStatus_Error);
    std::vector<std::string> warnings = log.messages(DADAZA_LOG_WARNING);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(has(warnings[0], "Depth Peek readback mapping failed Error: ")) << warnings[0];
    EXPECT_EQ(depth_peek::testing::slot_state(0), 0);
  }
  {
    testing_support::SdkLogCapture log;
    snapshot(WGPUMapAsyncStatus_CallbackCancelled);
    EXPECT_TRUE(log.messages(DADAZA_LOG_WARNING).empty());
    EXPECT_EQ(depth_peek::testing::slot_state(0), 0);
  }
  uint32_t value = 1;
  EXPECT_FALSE(depth_peek::read_latest(0, 0, value));
  snapshot(WGPUMapAsyncStatus_Success);
  EXPECT_EQ(depth_peek::testing::slot_state(0), 0);
  EXPECT_TRUE(depth_peek::read_latest(639, 479, value));  // the null device leaves the buffer zero
  EXPECT_EQ(value, 0u);
}

TEST_F(Conversion, DepthPeekIsOffWithoutTheCoreFeatures) {
  gpu::g_hasCoreFeatures = false;
  depth_peek::initialize();
  gpu::g_hasCoreFeatures = true;
  depth_peek::request_snapshot();
  EXPECT_FALSE(depth_peek::testing::snapshot_requested());
}

TEST_F(Conversion, DepthPeekMisuseIsFatal) {
  wgpu::Texture depthTexture = make_texture(640, 480, wgpu::TextureFormat::Depth32Float);
  wgpu::TextureView view = depthTexture.CreateView();
  depth_peek::request_snapshot();
  EXPECT_DEATH(depth_peek::encode_frame_snapshot(encoder, view, {640, 480, 1}, 4),
               "Depth Peek from multisampled EFB targets is not supported");
  EXPECT_DEATH(depth_peek::encode_frame_snapshot(encoder, view, {640, 480, 1}, 1),
               "Depth peek queue write must run on the render worker");
}

}  // namespace conversion_test
