#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace gx_bump_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

class GxBump : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    sGXData.saveStateInDL = 1;
    sGXData.indTexOrder = 0x27u << 24;
    sGXData.indTexScale[0] = 0x25u << 24;
    sGXData.indTexScale[1] = 0x26u << 24;
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
};

// Fields of a TEV indirect word.
uint32_t ind(uint32_t stage, uint32_t format, uint32_t bias, uint32_t mtx, uint32_t wrapS, uint32_t wrapT,
             uint32_t addPrev, uint32_t utcLod, uint32_t alpha) {
  return stage | (format << 2) | (bias << 4) | (alpha << 7) | (mtx << 9) | (wrapS << 13) | (wrapT << 16) |
         (utcLod << 19) | (addPrev << 20);
}

TEST_F(GxBump, StageCountWaitsForTheFlushAndOrdersAlwaysWrite) {
  GXSetNumIndStages(2);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ((sGXData.genMode >> 16) & 7, 2u);
  EXPECT_EQ(sGXData.dirtyFlags, kGXDirtyBPMask | kGXDirtyGenMode);

  sGXData.dirtyFlags = 0;
  GXSetIndTexOrder(GX_INDTEXSTAGE1, GX_TEXCOORD3, GX_TEXMAP5);
  GXSetIndTexOrder(static_cast<GXIndTexStageID>(5), GX_TEXCOORD7, GX_TEXMAP7);
  const uint32_t order = (5u << 6) | (3u << 9);
  EXPECT_EQ(written(), (Stream().bp(0x27, order).bp(0x27, order).bytes));
  EXPECT_EQ(sGXData.dirtyFlags, kGXDirtySUTex | kGXDirtyBPMask);
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);
}

TEST_F(GxBump, CoordinateScalesShareAWordPerPair) {
  GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_4);
  GXSetIndTexCoordScale(GX_INDTEXSTAGE1, GX_ITS_8, GX_ITS_16);
  GXSetIndTexCoordScale(GX_INDTEXSTAGE3, GX_ITS_256, GX_ITS_1);
  GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(-1), GX_ITS_256, GX_ITS_256);
  GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(9), GX_ITS_256, GX_ITS_256);
  Stream expected;
  expected.bp(0x25, 0x21).bp(0x25, 0x4321).bp(0x26, 0x0800);
  expected.bp(0x25, 0x4321).bp(0x26, 0x0800);
  EXPECT_EQ(written(), expected.bytes);
}

TEST_F(GxBump, MatricesPackElevenBitsAndTheScaleExponent) {
  const f32 half[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
  GXSetIndTexMtx(GX_ITM_0, half, 0);  // exponent 17: bits 0 and 4
  Stream expected;
  expected.bp(0x06, 512 | (1u << 22)).bp(0x07, 512u << 11).bp(0x08, 1u << 22);
  EXPECT_EQ(written(), expected.bytes);

  fifo::clear_buffer();
  const f32 negative[2][3] = {{-1.0f, 0.25f, 0.0f}, {-0.5f, 0.0f, 0.999f}};
  GXSetIndTexMtx(GX_ITM_2, negative, -17);
  Stream second;
  second.bp(0x0C, 0x400 | (0x600u << 11)).bp(0x0D, 256).bp(0x0E, 1022u << 11);
  EXPECT_EQ(written(), second.bytes);

  fifo::drain();
  const dadaza::gx::IndMtx& m = state().indMtxs[2];
  EXPECT_FLOAT_EQ(m.cols[0].x, -1.0f);
  EXPECT_FLOAT_EQ(m.cols[0].y, -0.5f);
  EXPECT_FLOAT_EQ(m.cols[1].x, 0.25f);
  EXPECT_EQ(m.scaleExp, -17);
}

TEST_F(GxBump, PresetsAreFixedIndirectWords) {
  struct Case {
    void (*call)();
    Stream expected;
  };
  const Case cases[] = {
      {[] { GXSetTevDirect(GX_TEVSTAGE3); }, Stream().bp(0x13, 0)},
      {[] { GXSetTevIndWarp(GX_TEVSTAGE1, GX_INDTEXSTAGE2, 1, 1, GX_ITM_1); },
       Stream().bp(0x11, ind(2, 0, 7, 2, 6, 6, 0, 0, 0))},
      {[] { GXSetTevIndWarp(GX_TEVSTAGE1, GX_INDTEXSTAGE2, 0, 0, GX_ITM_1); },
       Stream().bp(0x11, ind(2, 0, 0, 2, 0, 0, 0, 0, 0))},
      {[] { GXSetTevIndRepeat(GX_TEVSTAGE15); }, Stream().bp(0x1F, ind(0, 0, 0, 0, 6, 6, 1, 0, 0))},
      {[] { GXSetTevIndBumpXYZ(GX_TEVSTAGE0, GX_INDTEXSTAGE1, GX_ITM_0); },
       Stream().bp(0x10, ind(1, 0, 7, 1, 0, 0, 0, 0, 0))},
      {[] { GXSetTevIndBumpST(GX_TEVSTAGE4, GX_INDTEXSTAGE0, GX_ITM_1); },
       Stream()
           .bp(0x14, ind(0, 0, 7, 6, 6, 6, 0, 0, 0))
           .bp(0x15, ind(0, 0, 7, 10, 6, 6, 1, 0, 0))
           .bp(0x16, ind(0, 0, 0, 0, 0, 0, 1, 0, 0))},
      {[] { GXSetTevIndBumpST(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITM_OFF); },
       Stream()
           .bp(0x10, ind(0, 0, 7, 0, 6, 6, 0, 0, 0))
           .bp(0x11, ind(0, 0, 7, 0, 6, 6, 1, 0, 0))
           .bp(0x12, ind(0, 0, 0, 0, 0, 0, 1, 0, 0))},
  };
  for (const Case& c : cases) {
    fifo::clear_buffer();
    c.call();
    EXPECT_EQ(written(), c.expected.bytes);
  }
  EXPECT_EQ(sGXData.lastCmdWasBp, 1);
}

TEST_F(GxBump, TilesDeriveWrapsAndTheSpacingMatrix) {
  GXSetTevIndTile(GX_TEVSTAGE2, GX_INDTEXSTAGE1, 48, 64, 32, 16, GX_ITF_5, GX_ITM_1, GX_ITB_ST, GX_ITBA_T);
  const uint32_t e = 10 + 17;
  Stream expected;
  expected.bp(0x09, 32 | ((e & 3) << 22)).bp(0x0A, (16u << 11) | (((e >> 2) & 3) << 22));
  expected.bp(0x0B, ((e >> 4) & 3) << 22);
  expected.bp(0x12, ind(1, GX_ITF_5, GX_ITB_ST, GX_ITM_1, 6, 3, 0, 1, GX_ITBA_T));
  EXPECT_EQ(written(), expected.bytes);

  fifo::drain();
  const dadaza::gx::TevStage& stage = state().tevStages[2];
  EXPECT_EQ(stage.indStage, 1u);
  EXPECT_EQ(stage.indWrapS, 6u);
  EXPECT_EQ(stage.indWrapT, 3u);
  EXPECT_TRUE(stage.indUtcLod);
}

}  // namespace
}  // namespace gx_bump_tests
