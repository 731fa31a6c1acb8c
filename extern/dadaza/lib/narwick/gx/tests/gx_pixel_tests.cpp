#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace gx_pixel_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

// The pixel-engine shadows carry their register ids, as GXInit leaves them.
class GxPixel : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    sGXData.saveStateInDL = 1;
    sGXData.zMode = 0x40u << 24;
    sGXData.blendMode = 0x41u << 24;
    sGXData.dstAlpha = 0x42u << 24;
    sGXData.peControl = 0x43u << 24;
    sGXData.linePtSize = 0x22u << 24;
    sGXData.indTexMask = 0x0Fu << 24;
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
  static uint32_t top20(float v) { return std::bit_cast<uint32_t>(v) >> 12; }
};

using GxPixelDeathTest = GxPixel;

TEST_F(GxPixel, PerspectiveFogPacksAndDecodesBack) {
  const float n = 0.1f, f = 1000.0f, s = 100.0f, e = 500.0f;
  GXSetFog(GX_FOG_PERSP_LIN, s, e, n, f, GXColor{0x10, 0x20, 0x30, 0xFF});
  const float b = (f / (f - n)) * 0.5f;
  const float a = (n * f) / ((e - s) * (f - n)) / 4.0f;
  Stream expected;
  expected.bp(0xEE, top20(a));
  expected.bp(0xEF, static_cast<uint32_t>(static_cast<double>(b) * 8388638.0) & 0xFFFFFF);
  expected.bp(0xF0, 2);
  expected.bp(0xF1, 0x3E800 | (2u << 21));
  expected.bp(0xF2, 0x102030);
  EXPECT_EQ(written(), expected.bytes);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);

  fifo::drain();
  const dadaza::gx::FogState& fog = state().fog;
  EXPECT_EQ(fog.type, 2u);
  EXPECT_NEAR(fog.a, (n * f) / ((e - s) * (f - n)), 1e-3 * (n * f) / ((e - s) * (f - n)));
  EXPECT_NEAR(fog.b, f / (f - n), 1e-4);
  EXPECT_FLOAT_EQ(fog.c, 0.25f);
}

TEST_F(GxPixel, DegenerateAndOrthographicFog) {
  GXSetFog(GX_FOG_PERSP_EXP, 5.0f, 5.0f, 0.1f, 100.0f, GXColor{});
  Stream degenerate;
  degenerate.bp(0xEE, 0).bp(0xEF, 0x40000F).bp(0xF0, 1).bp(0xF1, 4u << 21).bp(0xF2, 0);
  EXPECT_EQ(written(), degenerate.bytes);

  fifo::clear_buffer();
  GXSetFog(GX_FOG_ORTHO_LIN, 0.0f, 10.0f, 0.0f, 20.0f, GXColor{});
  Stream ortho;
  ortho.bp(0xEE, top20(2.0f)).bp(0xEF, 0).bp(0xF0, 0).bp(0xF1, top20(0.0f) | (1u << 20) | (2u << 21)).bp(0xF2, 0);
  EXPECT_EQ(written(), ortho.bytes);
}

TEST_F(GxPixel, FogRangeSendsTheOffsetCentreAndItsFlag) {
  GXSetFogRangeAdj(0, 320, nullptr);
  Stream off;
  off.bp(0xE8, 662);
  EXPECT_EQ(written(), off.bytes);

  fifo::clear_buffer();
  GXSetFogRangeAdj(0, 700, nullptr);
  Stream cleared;
  cleared.bp(0xE8, 18);
  EXPECT_EQ(written(), cleared.bytes);

  fifo::clear_buffer();
  GXFogAdjTable table{};
  for (uint16_t k = 0; k < 10; ++k) table.r[k] = static_cast<uint16_t>(0xF000 | (k + 1));
  GXSetFogRangeAdj(1, 700, &table);
  Stream on;
  for (uint32_t k = 0; k < 5; ++k) on.bp(0xE9 + k, (2 * k + 1) | ((2 * k + 2) << 12));
  on.bp(0xE8, 1042);
  EXPECT_EQ(written(), on.bytes);
  fifo::drain();
  EXPECT_TRUE(state().fog.rangeEnabled);
  EXPECT_EQ(state().fog.rangeK[9], 10u);
}

TEST_F(GxPixel, BlendModeAndUpdateFlagsShareTheirWord) {
  GXSetColorUpdate(1);
  GXSetDither(1);
  GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  EXPECT_EQ(sGXData.blendMode, (0x41u << 24) | 1 | (1 << 11) | (1 << 3) | (1 << 2) | (5 << 5) | (4 << 8));
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_ZERO, GX_BL_ZERO, GX_LO_XOR);
  GXSetAlphaUpdate(1);
  EXPECT_EQ(sGXData.blendMode & 0xFFFFFF, 2u | (1 << 3) | (1 << 2) | (1 << 4) | (6 << 12));
  fifo::drain();
  EXPECT_EQ(state().blendMode, 2u);
  EXPECT_EQ(state().blendLogicOp, 6u);
  EXPECT_TRUE(state().colorUpdate);
  EXPECT_TRUE(state().alphaUpdate);
}

TEST_F(GxPixel, DepthModeLocationAndDestinationAlpha) {
  GXSetZMode(1, GX_GEQUAL, 0);
  GXSetZCompLoc(1);
  GXSetDstAlpha(1, 0x7F);
  Stream expected;
  expected.bp(0x40, 1 | (6 << 1)).bp(0x43, 1 << 6).bp(0x42, 0x7F | (1 << 8));
  EXPECT_EQ(written(), expected.bytes);
  fifo::drain();
  EXPECT_TRUE(state().depthTest);
  EXPECT_FALSE(state().depthUpdate);
  EXPECT_EQ(state().depthFunc, 6u);
  EXPECT_EQ(state().dstAlpha, 0x7F);
}

TEST_F(GxPixel, PixelFormatWritesOnlyChangesAndTheConstantAlphaFormats) {
  GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_MID);
  GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_MID);
  Stream once;
  once.bp(0x43, 2 | (2 << 3));
  EXPECT_EQ(written(), once.bytes);
  EXPECT_EQ((sGXData.genMode >> 9) & 1, 1u);
  EXPECT_EQ(sGXData.dirtyFlags & kGXDirtyGenMode, kGXDirtyGenMode);

  fifo::clear_buffer();
  sGXData.lastCmdWasBp = 0;
  GXSetPixelFmt(GX_PF_U8, 0);
  Stream yuv;
  yuv.bp(0x43, 4).bp(0x42, 1 << 9);
  EXPECT_EQ(written(), yuv.bytes);
  EXPECT_EQ((sGXData.genMode >> 9) & 1, 0u);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);
}

TEST_F(GxPixelDeathTest, UnknownPixelFormatStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GXSetPixelFmt(static_cast<GXPixelFmt>(8), 0), "GXSetPixelFmt: unsupported pixel format 8");
}

TEST_F(GxPixel, FieldControls) {
  sGXData.indTexMask = (0x0Fu << 24) | 0x3;
  GXSetFieldMask(1, 0);
  GXSetFieldMode(1, 1);
  Stream expected;
  expected.bp(0x44, 2);
  expected.bp(0x22, 1 << 22).bp(0x0F, 3).bp(0x68, 1).bp(0x0F, 3);
  EXPECT_EQ(written(), expected.bytes);
}

}  // namespace
}  // namespace gx_pixel_tests
