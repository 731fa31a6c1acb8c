#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace gx_tev_tests {
namespace {

namespace fifo = dadaza::gx::fifo;
using Bytes = std::vector<uint8_t>;
using gx_test::Stream;

// The TEV shadows carry their register ids, as GXInit leaves them.
class GxTev : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    sGXData = {};
    sGXData.saveStateInDL = 1;
    for (uint32_t n = 0; n < 16; ++n) {
      sGXData.tevColorEnv[n] = (0xC0u + 2 * n) << 24;
      sGXData.tevAlphaEnv[n] = (0xC1u + 2 * n) << 24;
    }
    for (uint32_t n = 0; n < 8; ++n) {
      sGXData.tevOrder[n] = (0x28u + n) << 24;
      sGXData.tevKSel[n] = (0xF6u + n) << 24;
    }
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static Bytes written() { return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()}; }
};

TEST_F(GxTev, PresetsWriteInputsThenOperations) {
  struct Case {
    GXTevStageID stage;
    uint32_t mode;
    uint32_t color;  // a b c d nibbles
    uint32_t alpha;  // a b c d, three bits each from bit 13 down to 4
  };
  auto alpha = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return (a << 13) | (b << 10) | (c << 7) | (d << 4); };
  const Case cases[] = {
      {GX_TEVSTAGE0, GX_MODULATE, 0xF8AF, alpha(7, 4, 5, 7)},
      {GX_TEVSTAGE3, GX_MODULATE, 0xF80F, alpha(7, 4, 0, 7)},
      {GX_TEVSTAGE0, GX_DECAL, 0xA89F, alpha(7, 7, 7, 5)},
      {GX_TEVSTAGE1, GX_BLEND, 0x0C8F, alpha(7, 4, 0, 7)},
      {GX_TEVSTAGE2, GX_REPLACE, 0xFFF8, alpha(7, 7, 7, 4)},
      {GX_TEVSTAGE0, GX_PASSCLR, 0xFFFA, alpha(7, 7, 7, 5)},
  };
  for (const Case& c : cases) {
    fifo::clear_buffer();
    sGXData.tevColorEnv[c.stage] = (0xC0u + 2 * c.stage) << 24;
    sGXData.tevAlphaEnv[c.stage] = (0xC1u + 2 * c.stage) << 24;
    GXSetTevOp(c.stage, c.mode);
    const uint32_t op = 1u << 19;  // add, no bias, scale 1, clamp, into the previous-value register
    Stream expected;
    expected.bp(0xC0 + 2 * c.stage, c.color).bp(0xC1 + 2 * c.stage, c.alpha);
    expected.bp(0xC0 + 2 * c.stage, c.color | op).bp(0xC1 + 2 * c.stage, c.alpha | op);
    EXPECT_EQ(written(), expected.bytes) << "stage " << c.stage << " mode " << c.mode;
    EXPECT_EQ(sGXData.lastCmdWasBp, 1);
  }

  // An unknown mode keeps the inputs and still writes both operation words.
  fifo::clear_buffer();
  GXSetTevOp(GX_TEVSTAGE0, 7);
  Stream expected;
  expected.bp(0xC0, 0xFFFA | (1u << 19)).bp(0xC1, alpha(7, 7, 7, 5) | (1u << 19));
  EXPECT_EQ(written(), expected.bytes);
}

TEST_F(GxTev, OperationsPackBiasScaleAndComparisons) {
  GXSetTevColorOp(GX_TEVSTAGE1, 1, 2, 3, 0, GX_TEVREG1);
  EXPECT_EQ(sGXData.tevColorEnv[1] & 0xFFFFFF, (1u << 18) | (2u << 16) | (3u << 20) | (2u << 22));
  GXSetTevColorOp(GX_TEVSTAGE1, 8, 1, 1, 1, GX_TEVREG1);
  EXPECT_EQ(sGXData.tevColorEnv[1] & 0xFFFFFF, (3u << 16) | (1u << 19) | (2u << 22));
  GXSetTevAlphaOp(GX_TEVSTAGE1, 13, 0, 0, 1, GX_TEVREG2);
  EXPECT_EQ(sGXData.tevAlphaEnv[1] & 0xFFFFFF, (3u << 16) | (1u << 18) | (1u << 19) | (2u << 20) | (3u << 22));
}

TEST_F(GxTev, SwapSelectionsAndAlphaInputsKeepEachOther) {
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_A0, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST);
  GXSetTevSwapMode(GX_TEVSTAGE2, 1, 3);
  const uint32_t inputs = (1u << 13) | (4u << 10) | (5u << 7) | (6u << 4);
  EXPECT_EQ(sGXData.tevAlphaEnv[2], (0xC5u << 24) | inputs | 1 | (3 << 2));
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  EXPECT_EQ(sGXData.tevAlphaEnv[2] & 0xF, 1u | (3u << 2));
}

TEST_F(GxTev, OrderPacksMapCoordinateEnableAndChannel) {
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, static_cast<GXTexMapID>(GX_TEXMAP0 | GX_TEX_DISABLE), GX_COLOR0A0);
  EXPECT_EQ(sGXData.tevStageTexMap[1], 0x100u);
  EXPECT_EQ(sGXData.tevOrder[0], (0x28u << 24) | (0u << 12) | (0u << 15) | (0u << 18) | (0u << 19));
  EXPECT_EQ(sGXData.dirtyFlags & kGXDirtySUTex, kGXDirtySUTex);

  fifo::clear_buffer();
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  Stream expected;
  expected.bp(0x28, 7u << 7);
  EXPECT_EQ(written(), expected.bytes);

  GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD2, GX_TEXMAP5, GX_ALPHA_BUMPN);
  EXPECT_EQ(sGXData.tevOrder[1] >> 12 & 0x3FF, 5u | (2u << 3) | (1u << 6) | (6u << 7));
}

TEST_F(GxTev, ColorRegistersDifferOnlyInTheKonstantBit) {
  const GXColor color{0x11, 0x22, 0x33, 0x44};
  GXSetTevColor(GX_TEVREG0, color);
  Stream expected;
  expected.bp(0xE2, 0x11 | (0x44 << 12)).bp(0xE3, 0x33 | (0x22 << 12));
  EXPECT_EQ(written(), expected.bytes);

  fifo::clear_buffer();
  GXSetTevKColor(GX_KCOLOR1, color);
  Stream konst;
  konst.bp(0xE2, 0x11 | (0x44 << 12) | (1 << 23)).bp(0xE3, 0x33 | (0x22 << 12) | (1 << 23));
  EXPECT_EQ(written(), konst.bytes);

  fifo::clear_buffer();
  GXSetTevColorS10(GX_TEVPREV, GXColorS10{-1, 0x400, -0x400, 0x3FF});
  Stream s10;
  s10.bp(0xE0, 0x7FF | (0x3FF << 12)).bp(0xE1, 0x400 | (0x400 << 12));
  EXPECT_EQ(written(), s10.bytes);
}

TEST_F(GxTev, KonstantSelectionsAndSwapTablesShareTheirWords) {
  GXSetTevKColorSel(GX_TEVSTAGE2, 0x0C);
  GXSetTevKAlphaSel(GX_TEVSTAGE3, 0x1F);
  GXSetTevSwapModeTable(0, 3, 2, 1, 0);
  Stream expected;
  expected.bp(0xF7, 0x0C << 4);
  expected.bp(0xF7, (0x0C << 4) | (0x1F << 19));
  expected.bp(0xF6, 3 | (2 << 2));
  expected.bp(0xF7, (0x0C << 4) | (0x1F << 19) | 1);
  EXPECT_EQ(written(), expected.bytes);
}

TEST_F(GxTev, AlphaCompareAndStageCount) {
  GXSetAlphaCompare(GX_GEQUAL, 0x80, GX_AOP_XNOR, GX_LESS, 0x10);
  Stream expected;
  expected.bp(0xF3, 0x80 | (0x10 << 8) | (6 << 16) | (1 << 19) | (3 << 22));
  EXPECT_EQ(written(), expected.bytes);

  fifo::clear_buffer();
  GXSetNumTevStages(3);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ((sGXData.genMode >> 10) & 0xF, 2u);
  EXPECT_EQ(sGXData.dirtyFlags & kGXDirtyGenMode, kGXDirtyGenMode);
}

// The words the setters write decode into the TEV state the shader generator reads.
TEST_F(GxTev, SettersDecodeIntoTheTevState) {
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD3, GX_TEXMAP2, GX_COLOR1A1);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C0, GX_CC_TEXC, GX_CC_RASA, GX_CC_KONST);
  GXSetTevAlphaOp(GX_TEVSTAGE1, 1, 1, 2, 0, GX_TEVREG2);
  GXSetTevKColorSel(GX_TEVSTAGE1, 0x0D);
  GXSetTevSwapModeTable(1, 2, 2, 2, 3);
  GXSetTevKColor(GX_KCOLOR3, GXColor{255, 0, 51, 255});
  GXSetAlphaCompare(GX_GREATER, 7, GX_AOP_OR, GX_NEVER, 9);
  fifo::drain();
  const dadaza::gx::TevStage& stage = state().tevStages[1];
  EXPECT_EQ(stage.texMap, 2u);
  EXPECT_EQ(stage.texCoord, 3u);
  EXPECT_EQ(stage.channel, static_cast<uint32_t>(GX_COLOR1A1));
  EXPECT_EQ(stage.colorA, 2u);
  EXPECT_EQ(stage.colorB, 8u);
  EXPECT_EQ(stage.colorC, 11u);
  EXPECT_EQ(stage.colorD, 14u);
  EXPECT_EQ(stage.alphaOp, 1u);
  EXPECT_EQ(stage.alphaBias, 1u);
  EXPECT_EQ(stage.alphaScale, 2u);
  EXPECT_EQ(stage.alphaOut, static_cast<uint32_t>(GX_TEVREG2));
  EXPECT_FALSE(stage.alphaClamp);
  EXPECT_EQ(stage.kcSel, 0x0Du);
  EXPECT_EQ(state().tevSwapTable[1], (dadaza::gx::TevSwap{2, 2, 2, 3}));
  EXPECT_FLOAT_EQ(state().kcolors[3].x, 1.0f);
  EXPECT_FLOAT_EQ(state().kcolors[3].z, 0.2f);
  EXPECT_EQ(state().alphaCompare, (dadaza::gx::AlphaCompare{4, 7, 1, 0, 9}));
}

}  // namespace
}  // namespace gx_tev_tests
