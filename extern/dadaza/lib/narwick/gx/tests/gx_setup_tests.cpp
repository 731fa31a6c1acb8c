#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/recording.hpp"
#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "gx/gx.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/gpu.hpp"

namespace gx_setup_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

// Frame-buffer copies, queries, culling, host calls and GX start-up.
class GxSetup : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    sGXData.saveStateInDL = 1;
    sGXData.scissorTL = 0x20u << 24;
    sGXData.scissorBR = 0x21u << 24;
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
};

TEST_F(GxSetup, CopySetupBytes) {
  GXSetTexCopySrc(1, 2, 320, 240);
  GXSetTexCopyDst(160, 120, GX_TF_RGB565, 1);
  GXSetCopyClear(GXColor{0x11, 0x22, 0x33, 0x44}, 0x12345678);
  GXDestroyCopyTex(nullptr);
  int target = 0;
  GXDestroyCopyTex(&target);
  Stream expected;
  expected.host(dadaza::gx::GX_DADAZA_TEX_COPY_SRC).u32(1).u32(2).u32(320).u32(240);
  expected.host(dadaza::gx::GX_DADAZA_TEX_COPY_DST).u32(160).u32(120).u32(GX_TF_RGB565).u8(1);
  expected.bp(0x4F, 0x4411).bp(0x50, 0x2233).bp(0x51, 0x345678);
  expected.host(dadaza::gx::GX_DADAZA_DESTROY_COPY_TEX).u64(reinterpret_cast<uintptr_t>(&target));
  EXPECT_EQ(written(), expected.bytes);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);

  fifo::drain();
  EXPECT_NEAR(state().clearColor.x, 0x11 / 255.0f, 1e-6);
  EXPECT_NEAR(state().clearColor.w, 0x44 / 255.0f, 1e-6);
  EXPECT_EQ(state().clearDepth, 0x345678u);
}

TEST_F(GxSetup, CopiesAreScaledToTheRenderTargetAndReused) {
  dadaza::webgpu::g_frameBuffer.size = {1920, 1440, 1};
  end_frame();  // a frame's passes target the scene buffers of its start
  begin_frame();
  fifo::begin_frame();
  static uint8_t dest[4];
  GXSetTexCopySrc(0, 0, 640, 480);
  GXSetTexCopyDst(320, 240, GX_TF_RGBA8, 0);
  sGXData.copyControl = 0x7FF | (1u << 14);
  GXCopyTex(dest, 1);
  EXPECT_EQ(sGXData.copyControl, 0x52000000u | 0x7FF | (1u << 11));
  GXCopyTex(dest, 0);
  EXPECT_EQ(sGXData.copyControl, 0x52000000u | 0x7FF);
  fifo::drain();
  using Key = dadaza::gx::GXState::CopyTextureKey;
  const Key key{dest, 960, 720, GX_TF_RGBA8};
  ASSERT_EQ(state().copyTextures.size(), 1u);
  ASSERT_EQ(state().copyTextures.count(key), 1u);
  EXPECT_EQ(state().copyTextures[key].copyCount, 2u);
  EXPECT_EQ(state().copyTextureRefs[dest].texture, state().copyTextures[key].texture);

  // Logical coordinates used unchanged.
  state().viewportPolicy = DADAZA_VIEWPORT_NATIVE;
  GXSetTexCopyDst(320, 240, GX_TF_RGBA8, 0);
  GXCopyTex(dest, 0);
  fifo::drain();
  EXPECT_EQ(state().copyTextures.count(Key{dest, 320, 240, GX_TF_RGBA8}), 1u);
  fifo::end_frame();
}

TEST_F(GxSetup, DisplayCopiesDoNothing) {
  const u8 pattern[12][2] = {};
  const u8 filter[7] = {};
  GXSetDispCopySrc(0, 0, 640, 480);
  GXSetDispCopyDst(640, 480);
  EXPECT_EQ(GXSetDispCopyYScale(1.0f), 0.0f);
  GXSetCopyFilter(1, pattern, 1, filter);
  GXSetDispCopyGamma(1);
  GXCopyDisp(nullptr, 1);
  EXPECT_TRUE(written().empty());
}

TEST_F(GxSetup, OverscanShrinksTheFrameAndMovesTheOrigin) {
  GXRenderModeObj mode = GXNtsc480IntDf;
  mode.xFBmode = 0;
  mode.viTVmode = 0;
  GXRenderModeObj out;
  GXAdjustForOverscan(&mode, &out, 16, 16);
  EXPECT_EQ(out.frameBufferWidth, 608);
  EXPECT_EQ(out.frameBufferHeight, 448);
  EXPECT_EQ(out.xfbHeight, 464);
  EXPECT_EQ(out.viXOrigin, 56);
  EXPECT_EQ(out.viYOrigin, 16);
  EXPECT_EQ(out.viWidth, 608);
  EXPECT_EQ(out.viHeight, 448);
  EXPECT_EQ(out.vfilter[3], 12);

  mode.xFBmode = 1;
  GXAdjustForOverscan(&mode, &mode, 16, 16);  // in place
  EXPECT_EQ(mode.xfbHeight, 448);
  EXPECT_EQ(mode.frameBufferWidth, 608);

  // A mode without an XFB height keeps its EFB height instead of dividing by zero.
  GXRenderModeObj empty{};
  GXAdjustForOverscan(&empty, &out, 0, 8);
  EXPECT_EQ(out.frameBufferHeight, 0);
}

TEST_F(GxSetup, PeekAnswersFromTheLastSnapshotAndAsksForANewOne) {
  u32 z = 123;
  GXPeekZ(10, 10, &z);
  EXPECT_EQ(z, 0u);
  GXPeekZ(10, 10, nullptr);
  EXPECT_EQ(written(), (Stream().host(dadaza::gx::GX_DADAZA_PEEK_Z).host(dadaza::gx::GX_DADAZA_PEEK_Z).bytes));
}

TEST_F(GxSetup, ScissorCullClipAndCoPlanar) {
  GXSetScissor(0, 0, 640, 480);
  EXPECT_EQ(sGXData.scissorTL, 0x20000000u | 0x156 | (0x156u << 12));
  EXPECT_EQ(sGXData.scissorBR, 0x21000000u | 0x335 | (0x3D5u << 12));
  u32 l, t, w, h;
  GXGetScissor(&l, &t, &w, &h);
  EXPECT_EQ(l, 0u);
  EXPECT_EQ(t, 0u);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  GXSetScissor(10, 20, 30, 40);
  GXGetScissor(&l, &t, &w, &h);
  EXPECT_EQ((std::vector<u32>{l, t, w, h}), (std::vector<u32>{10, 20, 30, 40}));
  fifo::drain();
  EXPECT_EQ(state().logicalScissor.x, 10);
  EXPECT_EQ(state().logicalScissor.height, 40);

  const GXCullMode modes[] = {GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL};
  const uint32_t codes[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    GXSetCullMode(modes[i]);
    EXPECT_EQ((sGXData.genMode >> 14) & 3, codes[i]);
    GXCullMode back;
    GXGetCullMode(&back);
    EXPECT_EQ(back, modes[i]);
  }
  EXPECT_EQ(sGXData.dirtyFlags & kGXDirtyGenMode, kGXDirtyGenMode);
  EXPECT_TRUE(written().empty());

  GXSetClipMode(GX_CLIP_DISABLE);
  EXPECT_EQ(written(), (Stream().xf(0x1005, {1}).bytes));
  fifo::clear_buffer();
  GXSetCoPlanar(1);
  EXPECT_EQ(written(), (Stream().bp(0xFE, 0x080000).bp(0x00, sGXData.genMode).bytes));
  EXPECT_EQ(sGXData.genMode & (1u << 19), 1u << 19);
}

TEST_F(GxSetup, VertexQueriesInvertTheSetters) {
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NBT, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX3, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX2MTXIDX, GX_DIRECT);
  GXAttrType type;
  GXGetVtxDesc(GX_VA_POS, &type);
  EXPECT_EQ(type, GX_INDEX16);
  GXGetVtxDesc(GX_VA_NRM, &type);
  EXPECT_EQ(type, GX_NONE);
  GXGetVtxDesc(GX_VA_NBT, &type);
  EXPECT_EQ(type, GX_INDEX8);
  GXGetVtxDesc(GX_VA_TEX2MTXIDX, &type);
  EXPECT_EQ(type, GX_DIRECT);
  GXGetVtxDesc(GX_LIGHT_ARRAY, &type);
  EXPECT_EQ(type, GX_NONE);

  GXVtxDescList list[23];
  list[22].type = GX_INDEX16;
  GXGetVtxDescv(list);
  EXPECT_EQ(list[9].attr, GX_VA_POS);
  EXPECT_EQ(list[16].type, GX_DIRECT);
  EXPECT_EQ(list[21].attr, GX_VA_NBT);
  EXPECT_EQ(list[21].type, GX_INDEX8);
  EXPECT_EQ(list[22].attr, GX_VA_NULL);
  EXPECT_EQ(list[22].type, GX_INDEX16);

  struct Case {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    u8 frac;
    GXCompCnt wantCnt;
    GXCompType wantType;
    u8 wantFrac;
  };
  const Case cases[] = {
      {GX_VA_NRM, GX_NRM_NBT3, GX_S16, 0, GX_NRM_NBT3, GX_S16, 14},
      {GX_VA_NRM, GX_NRM_NBT, GX_S8, 0, GX_NRM_NBT, GX_S8, 6},
      {GX_VA_NBT, GX_NRM_XYZ, GX_U8, 0, GX_NRM_XYZ, GX_U8, 0},
      {GX_VA_POS, GX_POS_XYZ, GX_S16, 9, GX_POS_XYZ, GX_S16, 9},
      {GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 5, GX_CLR_RGBA, GX_RGBA8, 0},
      {GX_VA_TEX4, GX_TEX_ST, GX_U16, 15, GX_TEX_ST, GX_U16, 15},
      {GX_VA_TEX7, GX_TEX_S, GX_S8, 31, GX_TEX_S, GX_S8, 31},
  };
  for (const Case& c : cases) {
    GXSetVtxAttrFmt(3, c.attr, c.cnt, c.type, c.frac);
    GXCompCnt cnt;
    GXCompType ctype;
    u8 frac;
    GXGetVtxAttrFmt(3, c.attr, &cnt, &ctype, &frac);
    EXPECT_EQ(cnt, c.wantCnt) << c.attr;
    EXPECT_EQ(ctype, c.wantType) << c.attr;
    EXPECT_EQ(frac, c.wantFrac) << c.attr;
  }
  GXCompCnt cnt;
  GXCompType ctype;
  u8 frac = 9;
  GXGetVtxAttrFmt(3, GX_VA_PNMTXIDX, &cnt, &ctype, &frac);
  EXPECT_EQ((std::vector<int>{cnt, ctype, frac}), (std::vector<int>{1, 0, 0}));

  GXVtxAttrFmtList fmts[13];
  GXGetVtxAttrFmtv(3, fmts);
  EXPECT_EQ(fmts[0].attr, GX_VA_POS);
  EXPECT_EQ(fmts[0].frac, 9);
  EXPECT_EQ(fmts[11].attr, GX_VA_TEX7);
  EXPECT_EQ(fmts[11].frac, 31);
  EXPECT_EQ(fmts[12].attr, GX_VA_NULL);
}

TEST_F(GxSetup, RasterLightAndTextureQueries) {
  GXSetLineWidth(12, 3);
  GXSetPointSize(7, 5);
  u8 width, size;
  u32 lineOffsets, pointOffsets;
  GXGetLineWidth(&width, &lineOffsets);
  GXGetPointSize(&size, &pointOffsets);
  EXPECT_EQ((std::vector<u32>{width, lineOffsets, size, pointOffsets}), (std::vector<u32>{12, 3, 7, 5}));

  GXSetViewport(1, 2, 300, 200, 0.25f, 0.75f);
  f32 viewport[6];
  GXGetViewportv(viewport);
  EXPECT_EQ((std::vector<f32>(viewport, viewport + 6)), (std::vector<f32>{1, 2, 300, 200, 0.25f, 0.75f}));
  const f32 ortho[4][4] = {{2, 0, 0, -1}, {0, 3, 0, 1}, {0, 0, 4, 5}, {0, 0, 0, 1}};
  GXSetProjection(ortho, 1);
  f32 projection[7];
  GXGetProjectionv(projection);
  EXPECT_EQ(projection[0], 1.0f);
  EXPECT_EQ(projection[1], 2.0f);

  GXLightObj light{};
  GXInitLightDir(&light, 0, 0, -1);
  GXInitLightPos(&light, 1, 2, 3);
  GXInitLightAttn(&light, 1, 2, 3, 4, 5, 6);
  GXInitLightColor(&light, GXColor{1, 2, 3, 4});
  f32 x, y, z;
  GXGetLightDir(&light, &x, &y, &z);
  EXPECT_EQ((std::vector<f32>{x, y, z}), (std::vector<f32>{0, 0, -1}));
  EXPECT_FALSE(std::signbit(x));
  GXGetLightPos(&light, &x, &y, &z);
  EXPECT_EQ((std::vector<f32>{x, y, z}), (std::vector<f32>{1, 2, 3}));
  GXGetLightAttnA(&light, &x, &y, &z);
  EXPECT_EQ((std::vector<f32>{x, y, z}), (std::vector<f32>{1, 2, 3}));
  GXGetLightAttnK(&light, &x, &y, &z);
  EXPECT_EQ((std::vector<f32>{x, y, z}), (std::vector<f32>{4, 5, 6}));
  GXColor color;
  GXGetLightColor(&light, &color);
  EXPECT_EQ(color.a, 4);

  GXTexObj obj{};
  obj.image0 = 0x88007CFF;
  obj.format = 0xFFFFFFFF;
  EXPECT_EQ(GXGetTexObjWidth(&obj), 256u);
  EXPECT_EQ(GXGetTexObjHeight(&obj), 32u);
  EXPECT_EQ(GXGetTexObjFmt(&obj), 0u);
  obj.image0 = 0xFFFFFFFF;
  EXPECT_EQ(GXGetTexObjWidth(&obj), 0u);
  EXPECT_EQ(GXGetTexObjHeight(&obj), 0u);
  EXPECT_EQ(GXGetTexObjFmt(&obj), 15u);
  static uint8_t texels[16];
  GXInitTexObjCI(&obj, texels, 4, 4, GX_TF_C8, GX_REPEAT, GX_MIRROR, 1, 7);
  EXPECT_EQ(GXGetTexObjData(&obj), texels);
  EXPECT_EQ(GXGetTexObjWidth(&obj), 4u);
  EXPECT_EQ(GXGetTexObjFmt(&obj), static_cast<u32>(GX_TF_C8));
  EXPECT_EQ(GXGetTexObjWrapS(&obj), 1u);
  EXPECT_EQ(GXGetTexObjWrapT(&obj), 2u);
  EXPECT_EQ(GXGetTexObjMipMap(&obj), 1);
  EXPECT_EQ(GXGetTexObjTlut(&obj), 7u);
}

TEST_F(GxSetup, HostCallBytes) {
  GXPushDebugGroup("abc");
  GXPopDebugGroup();
  GXInsertDebugMarker("");
  GXSetScissorRender(0, 0, 1280, 720);
  GXSetViewportRender(1, 2, 3, 4, 0, 1);
  GX2SetStencilMask(1, 2, 3, 4, 5, 6);
  GX2SetDepthStencilControl(1, 1, 3, 1, 0, 7, 1, 2, 3, 0, 0, 0, 0);
  GX2SetPolygonOffset(1, 2, 3, 4, 5);
  const f32 m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  GXSetProjectionFull(m);
  using namespace dadaza::gx;
  Stream expected;
  expected.host(GX_DADAZA_PUSH_DEBUG_GROUP).raw({0x00, 0x03, 'a', 'b', 'c'}).host(GX_DADAZA_POP_DEBUG_GROUP);
  expected.host(GX_DADAZA_DEBUG_MARKER).u16(0);
  expected.host(GX_DADAZA_SCISSOR_RENDER).raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0xD0});
  expected.host(GX_DADAZA_VIEWPORT_RENDER).f32(1).f32(2).f32(3).f32(4).f32(0).f32(1);
  expected.host(GX_DADAZA_STENCIL_MASK).raw({1, 2, 3, 4, 5, 6});
  expected.host(GX_DADAZA_DEPTH_STENCIL_CONTROL).raw({1, 1, 3, 1, 0, 7, 1, 2, 3, 0, 0, 0, 0});
  expected.host(GX_DADAZA_POLYGON_OFFSET).f32(1).f32(2).f32(3).f32(4).f32(5);
  expected.host(GX_DADAZA_PROJECTION_FULL);
  for (f32 v : m) {
    expected.f32(v);
  }
  EXPECT_EQ(written(), expected.bytes);

  fifo::drain();
  EXPECT_EQ(state().stencilReadMask, 1);
  EXPECT_EQ(state().stencilRef, 3);
  EXPECT_EQ(state().stencilFunc, 7u);
  EXPECT_EQ(state().renderScissor.width, 1280);
  EXPECT_FLOAT_EQ(state().polygonOffset.clamp, 5.0f);
}

TEST_F(GxSetup, LongLabelsAreTruncatedWithOneWarning) {
  testing_support::SdkLogCapture log;
  const std::string label(70000, 'x');
  GXPushDebugGroup(label.c_str());
  EXPECT_EQ(log.count("Debug marker size over u16 max, truncating"), 1u);
  Bytes bytes = written();
  ASSERT_EQ(bytes.size(), 3u + 2 + 0xFFFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 0xFF);
}

TEST_F(GxSetup, FrameBuffersPublishAndQueriesAnswer) {
  fifo::begin_frame();
  GXCreateFrameBuffer(256, 128);
  EXPECT_EQ(fifo::detail::published_position(), fifo::detail::stream_base() + 11);
  DadazaGXSync();
  EXPECT_TRUE(dadaza::gfx::is_offscreen());
  GXRestoreFrameBuffer();
  DadazaGXSync();
  EXPECT_FALSE(dadaza::gfx::is_offscreen());
  fifo::end_frame();

  const bool saved = dadaza::webgpu::g_graphicsConfig.depthHasStencil;
  dadaza::webgpu::g_graphicsConfig.depthHasStencil = true;
  EXPECT_TRUE(GX2SupportsStencil());
  dadaza::webgpu::g_graphicsConfig.depthHasStencil = false;
  EXPECT_FALSE(GX2SupportsStencil());
  dadaza::webgpu::g_graphicsConfig.depthHasStencil = saved;
}

TEST_F(GxSetup, InitSendsTheDefaultState) {
  static uint8_t fifoMemory[256];
  sGXData.genMode = 0xFFFFFFFF;
  GXFifoObj* fifoObj = GXInit(fifoMemory, sizeof(fifoMemory));
  EXPECT_EQ(fifoObj, GXGetCPUFifo());
  EXPECT_EQ(fifoObj, GXGetGPFifo());
  EXPECT_EQ(__gx, &sGXData);

  Stream head;
  for (uint32_t f = 0; f < 8; ++f) {
    head.cp(0x80 + f, 0x80000000);
  }
  head.xf(0x1000, {0x3F}).xf(0x1012, {1}).bp(0x58, 0x0F);
  head.bp(0x4F, 0xFF40).bp(0x50, 0x4040).bp(0x51, 0xFFFFFF);
  Bytes bytes = written();
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head.bytes);

  EXPECT_EQ(sGXData.tevColorEnv[15] >> 24, 0xDEu);
  EXPECT_EQ(sGXData.indTexScale[1] >> 24, 0x26u);
  EXPECT_EQ(sGXData.saveStateInDL, 1);
  EXPECT_EQ((sGXData.genMode >> 14) & 3, 1u);  // back faces culled
  EXPECT_EQ((sGXData.genMode >> 10) & 0xF, 0u);  // one TEV stage
  u32 l, t, w, h;
  GXGetScissor(&l, &t, &w, &h);
  EXPECT_EQ((std::vector<u32>{l, t, w, h}), (std::vector<u32>{0, 0, 640, 480}));

  // The defaults decode to the GX state's start values.
  fifo::drain();
  const dadaza::gx::GXState start;
  const dadaza::gx::GXState& s = state();
  EXPECT_EQ(s.blendMode, start.blendMode);
  EXPECT_EQ(s.blendFacSrc, start.blendFacSrc);
  EXPECT_EQ(s.blendFacDst, start.blendFacDst);
  EXPECT_EQ(s.blendLogicOp, start.blendLogicOp);
  EXPECT_EQ(s.depthFunc, start.depthFunc);
  EXPECT_EQ(s.depthTest, start.depthTest);
  EXPECT_EQ(s.depthUpdate, start.depthUpdate);
  EXPECT_EQ(s.colorUpdate, start.colorUpdate);
  EXPECT_EQ(s.alphaUpdate, start.alphaUpdate);
  EXPECT_EQ(s.clearDepth, start.clearDepth);
  EXPECT_EQ(s.pixelFmt, start.pixelFmt);
  EXPECT_EQ(s.dstAlpha, -1);  // destination alpha off
  EXPECT_EQ(s.tevSwapTable, start.tevSwapTable);
  EXPECT_EQ(s.logicalScissor.width, 640);
  EXPECT_EQ(s.logicalScissor.height, 480);
  EXPECT_EQ(s.fog.type, 0u);
  for (const dadaza::gx::TevStage& stage : s.tevStages) {
    EXPECT_EQ(stage.indMtx, 0u);
    EXPECT_FALSE(stage.indAddPrev);
  }
  EXPECT_NEAR(s.clearColor.x, 64 / 255.0f, 1e-6);

  // A second run starts again from a zeroed record.
  sGXData.scissorTL = 0xFFFFFFFF;
  fifo::clear_buffer();
  GXInit(fifoMemory, sizeof(fifoMemory));
  Bytes again = written();
  ASSERT_GE(again.size(), head.size());
  EXPECT_EQ(Bytes(again.begin(), again.begin() + head.size()), head.bytes);
  EXPECT_EQ(again, bytes);
}

}  // namespace
}  // namespace gx_setup_tests

namespace gx_setup_window_tests {
namespace {

// The render size comes from the window layer, here on SDL's dummy video driver.
TEST(GxHostWindow, RenderSizeIsTheFrameBufferSize) {
  const DadazaConfig saved = dadaza::g_config;
  DadazaConfig config{};
  config.appName = "VellumireRenderSizeTest";
  config.windowWidth = 800;
  config.windowHeight = 600;
  dadaza::apply_config(config);
  dadaza::window::internal::reset();
  ASSERT_TRUE(dadaza::window::initialize());
  ASSERT_TRUE(dadaza::window::create_window(DADAZA_BACKEND_NULL));
  const DadazaWindowSize size = dadaza::window::get_window_size();
  EXPECT_NE(size.fbWidth, 0u);

  u32 width = 7;
  u32 height = 7;
  DadazaGetRenderSize(nullptr, &height);
  EXPECT_EQ(height, size.fbHeight);
  EXPECT_EQ(width, 7u);
  DadazaGetRenderSize(&width, nullptr);
  EXPECT_EQ(width, size.fbWidth);

  dadaza::window::shutdown();
  dadaza::window::internal::reset();
  dadaza::g_config = saved;
}

}  // namespace
}  // namespace gx_setup_window_tests
