// The first GX frame end to end: the SDK layer started on SDL's dummy video driver, GXInit, then one textured,
// vertex-coloured quad through the whole path to the present; the null device's call log of it, and on OpenGL
// (Mesa's llvmpipe) the presented pixels against a golden image. A golden is remade only on purpose:
//   VELLUMIRE_REMAKE_GOLDENS=1 build/extern/dadaza/lib/narwick/gx/dadaza_narwick_gx_tests --gtest_filter='GxFirstFrameOnGl.*'
// writes the drawing into narwick/gx/tests/goldens/ (then look at it before committing).
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dadaza/dadaza.h"
#include "dadaza/input.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gfx/png_io.hpp"
#include "narwick/gx.h"
#include "narwick/vi.h"
#include "testing/temp_dir.hpp"
#include "testing/texture_files.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/null_device.hpp"

namespace gx_first_frame_tests {
namespace {

namespace null = dadaza::webgpu::null;

// Values of the console's enumerators that the API header does not name.
constexpr u32 kOrthographic = 1;
constexpr u32 kPosNrmMtx0 = 0;
constexpr u32 kSrcVertex = 1;
constexpr u32 kTexGenMtx2x4 = 1;
constexpr u32 kTexGenSrcTex0 = 4;
constexpr u32 kIdentityTexMtx = 60;
constexpr u32 kIdentityPostMtx = 125;

constexpr uint32_t kSourceWidth = 64;
constexpr uint32_t kSourceHeight = 48;

// A 4 x 4 RGBA8 checker of white and mid grey, opaque: the AR tile, then the GB tile.
std::array<uint8_t, 64> checker_texels() {
  std::array<uint8_t, 64> texels{};
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t level = ((i % 4) + (i / 4)) % 2 == 0 ? 255 : 128;
    texels[i * 2] = 255;
    texels[i * 2 + 1] = level;
    texels[32 + i * 2] = level;
    texels[32 + i * 2 + 1] = level;
  }
  return texels;
}

void pump() {
  for (const DadazaEvent* e = dadaza_update(); e->type != DADAZA_EVENT_NONE; ++e) {
  }
}

class GxFirstFrame : public ::testing::Test {
 protected:
  void SetUp() override { start(DADAZA_BACKEND_NULL); }

  void start(DadazaBackend backend) {
    m_saved = dadaza::g_config;
    null::reset_controls();
    null::clear_call_log();
    dadaza::window::internal::reset();
    m_folder = m_dir.path().string();
    DadazaConfig config{};
    config.appName = "VellumireGxFrameTest";
    config.configDir = m_folder.c_str();
    config.cacheDir = m_folder.c_str();
    config.backend = backend;
    config.vsync = 1;
    config.allowSoftwareAdapter = 1;
    config.logSink = dadaza::g_config.logSink;
    // Pipelines compile within the frame that asks for them, so the first frame draws.
    dadaza::gfx::testing::run_pipelines_without_worker(true);
    m_info = dadaza_initialize(&config);
    m_started = true;
    if (m_info.backend != backend) {
      return;
    }
    m_mode = GXNtsc480IntDf;
    m_mode.frameBufferWidth = kSourceWidth;
    m_mode.frameBufferHeight = kSourceHeight;
    m_mode.xfbHeight = kSourceHeight;
    m_mode.viWidth = kSourceWidth;
    m_mode.viHeight = kSourceHeight;
    VIConfigure(&m_mode);
    dadaza::window::set_frame_buffer_aspect_fit(true);
    // The desktop window keeps a 640 x 480 minimum; the test's surface is smaller.
    SDL_SetWindowMinimumSize(dadaza::window::get_sdl_window(), 1, 1);
    dadaza::window::set_window_size(80, 48);
    pump();
  }

  void TearDown() override {
    VIConfigure(nullptr);
    if (m_started) {
      dadaza::input::internal::reset();
      dadaza_shutdown();
    }
    dadaza::gfx::testing::run_pipelines_without_worker(false);
    null::reset_controls();
    dadaza::window::internal::reset();
    dadaza::time::internal::reset();
    dadaza::g_config = m_saved;
  }

  // GXInit's defaults, then a full-frame ortho quad whose colour is its texture times its vertex colour.
  void record_quad() {
    GXSetCopyClear(GXColor{0, 0, 64, 255}, 0xFFFFFF);
    GXSetViewport(0, 0, kSourceWidth, kSourceHeight, 0, 1);
    GXSetScissor(0, 0, kSourceWidth, kSourceHeight);
    f32 ortho[4][4] = {};
    // Screen space 0..64 x 0..48; eye depths 0..1 land in the console's clip range -1..0.
    ortho[0][0] = 2.0f / kSourceWidth;
    ortho[0][3] = -1.0f;
    ortho[1][1] = -2.0f / kSourceHeight;
    ortho[1][3] = 1.0f;
    ortho[2][2] = -1.0f;
    ortho[2][3] = -1.0f;
    ortho[3][3] = 1.0f;
    GXSetProjection(ortho, kOrthographic);
    const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, kPosNrmMtx0);
    GXSetCurrentMtx(kPosNrmMtx0);

    GXInitTexObj(&m_texObj, m_texels.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&m_texObj, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&m_texObj, GX_TEXMAP0);

    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, kSrcVertex, kSrcVertex, 0, 0, 2);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, kTexGenMtx2x4, kTexGenSrcTex0, kIdentityTexMtx, 0, kIdentityPostMtx);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    const f32 w = kSourceWidth;
    const f32 h = kSourceHeight;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0, 0, -0.5f);
    GXColor4u8(255, 255, 255, 255);
    GXTexCoord2f32(0, 0);
    GXPosition3f32(w, 0, -0.5f);
    GXColor4u8(255, 0, 0, 255);
    GXTexCoord2f32(1, 0);
    GXPosition3f32(w, h, -0.5f);
    GXColor4u8(0, 255, 0, 255);
    GXTexCoord2f32(1, 1);
    GXPosition3f32(0, h, -0.5f);
    GXColor4u8(0, 0, 255, 255);
    GXTexCoord2f32(0, 1);
    GXEnd();
  }

  bool frame() {
    pump();
    if (!dadaza_begin_frame()) {
      return false;
    }
    record_quad();
    dadaza_end_frame();
    dadaza::gfx::gpu_synchronize();
    return true;
  }

  ::testing_support::TempDir m_dir;
  std::string m_folder;
  DadazaConfig m_saved{};
  DadazaInfo m_info{};
  bool m_started = false;
  GXRenderModeObj m_mode{};
  GXTexObj m_texObj{};
  alignas(32) std::array<uint8_t, 64> m_texels = checker_texels();
  alignas(32) std::array<uint8_t, 64 * 1024> m_fifo{};
};

// The number written after `key` in a logged call's arguments, or -1.
int64_t number_after(const std::string& args, const std::string& key) {
  size_t at = args.find(key);
  if (at == std::string::npos) {
    return -1;
  }
  return std::strtoll(args.c_str() + at + key.size(), nullptr, 10);
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST_F(GxFirstFrame, FirstFrameUploadsTheTextureAndBuildsAModulatingStage) {
  ASSERT_EQ(m_info.backend, DADAZA_BACKEND_NULL);
  GXInit(m_fifo.data(), m_fifo.size());
  ASSERT_TRUE(frame());

  auto textures = null::calls_named("DeviceCreateTexture");
  int gxTextures = 0;
  std::string renderTexture;
  for (const auto& call : textures) {
    if (has(call.args, "label=\"GX Static Texture\"")) {
      ++gxTextures;
      EXPECT_TRUE(has(call.args, "size={width=4, height=4, depthOrArrayLayers=1}, format=RGBA8Unorm")) << call.args;
    }
    if (has(call.args, "label=\"Render texture\"")) {
      renderTexture = call.args;
    }
  }
  EXPECT_EQ(gxTextures, 1);
  // The EFB follows the configured mode once the window is resized.
  EXPECT_TRUE(has(renderTexture, "size={width=64, height=48,")) << renderTexture;
  auto writes = null::calls_named("QueueWriteTexture");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(has(writes[0].args, "dataSize=64")) << writes[0].args;

  // One stage: the texture's colour times the rasterised vertex colour.
  int gxShaders = 0;
  for (const auto& call : null::calls_named("DeviceCreateShaderModule")) {
    if (has(call.args, "fn fs_main") && has(call.args, "sampled0")) {
      ++gxShaders;
      EXPECT_TRUE(has(call.args, "vec3f(sampled0.rgb), vec3f(rast0.rgb)")) << call.args;
      EXPECT_TRUE(has(call.args, "sampled0.a, rast0.a")) << call.args;
    }
  }
  EXPECT_EQ(gxShaders, 1);
  // Drawn in the frame that asked for its pipeline.
  EXPECT_EQ(null::count_calls("RenderPassEncoderDrawIndexed"), 1u);
  EXPECT_EQ(null::count_calls("SurfacePresent"), 1u);
}

TEST_F(GxFirstFrame, FrameLogHasOneIndexedDrawInTheEfbPassAndIsPresented) {
  ASSERT_EQ(m_info.backend, DADAZA_BACKEND_NULL);
  GXInit(m_fifo.data(), m_fifo.size());
  // The uniform binding is a window into the shared buffer.
  bool window = false;
  for (const auto& call : null::calls_named("DeviceCreateBindGroup")) {
    window = window || (has(call.args, "label=\"Uniform bind group\"") && has(call.args, "size=3840"));
  }
  EXPECT_TRUE(window);
  ASSERT_TRUE(frame());
  null::clear_call_log();
  ASSERT_TRUE(frame());

  auto passes = null::calls_named("CommandEncoderBeginRenderPass");
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_TRUE(has(passes[0].args, "label=\"EFB 0\"")) << passes[0].args;
  // GXSetCopyClear's colour, read when the frame began.
  EXPECT_TRUE(has(passes[0].args, "clearValue={r=0, g=0, b=0.25098")) << passes[0].args;
  EXPECT_TRUE(has(passes[1].args, "label=\"Present resample render pass\"")) << passes[1].args;
  EXPECT_TRUE(has(passes[2].args, "label=\"Present blit\"")) << passes[2].args;
  EXPECT_TRUE(has(passes[3].args, "label=\"ImGui render pass\"")) << passes[3].args;

  auto draws = null::calls_named("RenderPassEncoderDrawIndexed");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(has(draws[0].args, "\"EFB 0\", indexCount=6, instanceCount=1")) << draws[0].args;
  EXPECT_EQ(null::count_calls("RenderPassEncoderDraw"), 2u);  // the resample and the blit

  auto immediates = null::calls_named("RenderPassEncoderSetImmediates");
  ASSERT_EQ(immediates.size(), 1u);
  EXPECT_EQ(number_after(immediates[0].args, "size="), 64);

  // The draw's uniforms: one dynamic offset, aligned, whose 3,840-byte window lies inside what was written.
  int64_t uniformBytes = -1;
  int64_t vertexBytes = -1;
  int64_t indexBytes = -1;
  for (const auto& call : null::calls_named("CommandEncoderCopyBufferToBuffer")) {
    if (has(call.args, "\"Shared Uniform Buffer\"")) {
      uniformBytes = number_after(call.args, ", size=");
    } else if (has(call.args, "\"Shared Vertex Buffer\"")) {
      vertexBytes = number_after(call.args, ", size=");
    } else if (has(call.args, "\"Shared Index Buffer\"")) {
      indexBytes = number_after(call.args, ", size=");
    }
  }
  EXPECT_EQ(vertexBytes, 4 * 24);  // position, colour and texture coordinate of four vertices
  EXPECT_EQ(indexBytes, 6 * 2);    // the quad as two triangles
  int64_t offset = -1;
  for (const auto& call : null::calls_named("Execute.SetBindGroup")) {
    if (has(call.args, "\"Uniform bind group\"")) {
      EXPECT_EQ(offset, -1) << "the uniforms are bound once";
      offset = number_after(call.args, "offsets=[");
    }
  }
  ASSERT_GE(offset, 0);
  EXPECT_EQ(offset % 256, 0);
  EXPECT_LE(offset + 3840, uniformBytes);

  // The 64 x 48 source, centred in the 80 x 48 surface, then presented.
  auto viewports = null::calls_named("RenderPassEncoderSetViewport");
  ASSERT_EQ(viewports.size(), 4u);
  EXPECT_TRUE(has(viewports[0].args, "x=0, y=0, width=64, height=48")) << viewports[0].args;
  EXPECT_TRUE(has(viewports[2].args, "x=8, y=0, width=64, height=48")) << viewports[2].args;
  EXPECT_TRUE(has(viewports[3].args, "x=0, y=0, width=80, height=48")) << viewports[3].args;
  EXPECT_EQ(null::count_calls("SurfacePresent"), 1u);
}

// The same frame drawn by OpenGL, on Mesa's llvmpipe where no GPU is present.
class GxFirstFrameOnGl : public GxFirstFrame {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    start(DADAZA_BACKEND_OPENGL);
    if (!HasFatalFailure() && m_info.backend != DADAZA_BACKEND_OPENGL) {
      GTEST_SKIP() << "no OpenGL 4.5 context on this machine; the start-up fell back to the null device";
    }
    dadaza::webgpu::gl::testing::keep_presented_frames(true);
  }
  void TearDown() override {
    dadaza::webgpu::gl::testing::keep_presented_frames(false);
    GxFirstFrame::TearDown();
  }
};

// At most 2 levels per channel, and at most 0.5 % of the pixels beyond that.
void expect_matches_golden(const std::string& name, const dadaza::webgpu::gl::testing::PresentedFrame& drawn) {
  const std::string path = std::string(NARWICK_GX_GOLDEN_DIR) + "/" + name + ".png";
  const char* remake = std::getenv("VELLUMIRE_REMAKE_GOLDENS");
  if (remake != nullptr && std::strcmp(remake, "1") == 0) {
    testing_support::PngFixture png;
    png.width = drawn.width;
    png.height = drawn.height;
    png.pixels = drawn.rgba;
    const std::vector<uint8_t> bytes = testing_support::write_png(png);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
    return;
  }
  auto golden = dadaza::gfx::png::load_png_file(path);
  ASSERT_TRUE(golden.has_value()) << path;
  ASSERT_EQ(golden->width, drawn.width);
  ASSERT_EQ(golden->height, drawn.height);
  ASSERT_EQ(golden->data.size(), drawn.rgba.size());
  size_t off = 0;
  for (size_t p = 0; p < drawn.rgba.size() / 4; ++p) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int{golden->data.data()[p * 4 + c]} - int{drawn.rgba[p * 4 + c]}) > 2) {
        ++off;
        break;
      }
    }
  }
  EXPECT_LE(off * 1000, drawn.rgba.size() / 4 * 5) << off << " pixels differ from " << path;
}

TEST_F(GxFirstFrameOnGl, PresentedFrameMatchesTheGolden) {
  GXInit(m_fifo.data(), m_fifo.size());
  // The EFB's clear colour is read when a frame begins, so the second frame shows GXSetCopyClear's.
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frame());
  const auto shown = dadaza::webgpu::gl::testing::last_presented_frame();
  ASSERT_EQ(shown.width, 80u);
  ASSERT_EQ(shown.height, 48u);
  // The bars beside the 64-pixel-wide picture stay cleared; the quad's white corner is the checker's white.
  auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = shown.rgba.data() + (size_t{y} * shown.width + x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(2, 24), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(77, 24), (std::array<int, 4>{0, 0, 0, 0}));
  const auto corner = pixel(8, 0);
  EXPECT_GE(corner[0], 240);
  EXPECT_GE(corner[1], 240);
  EXPECT_GE(corner[2], 240);
  expect_matches_golden("first_frame", shown);
}

}  // namespace
}  // namespace gx_first_frame_tests
