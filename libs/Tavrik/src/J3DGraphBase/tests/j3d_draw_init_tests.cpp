#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "J3DGraphBase/J3DSys.h"
#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gx.h"

namespace j3d_draw_init_tests {
namespace {

// The GX state that the recorded calls leave once the command processor has decoded them.
class J3DDrawInit : public gx_test::GxTest {
 protected:
  // The GX API's record starts from GXInit, as in the game.
  void SetUp() override {
    GxTest::SetUp();
    dadaza::gx::fifo::init();
    alignas(32) static uint8_t fifoMemory[256];
    GXInit(fifoMemory, sizeof(fifoMemory));
    dadaza::gx::fifo::drain();
  }
  void TearDown() override {
    dadaza::gx::fifo::end_frame();
    dadaza::gx::fifo::shutdown();
    GxTest::TearDown();
  }

  static void decode(void (J3DSys::*step)()) {
    alignas(32) static uint8_t list[0x4000];
    GXBeginDisplayList(list, sizeof(list));
    (j3dSys.*step)();
    const uint32_t size = GXEndDisplayList();
    ASSERT_GT(size, 0u);

    gx_test::Stream stream;
    stream.bytes.assign(list, list + size);
    gx_test::run(stream);
  }

  // A state far from the engine's defaults, set through the GX calls and decoded.
  static void scramble() {
    GXSetBlendMode(GX_BM_LOGIC, static_cast<GXBlendFactor>(1), static_cast<GXBlendFactor>(1), GX_LO_NOOP);
    GXSetAlphaCompare(static_cast<GXCompare>(1), 9, static_cast<GXAlphaOp>(2), static_cast<GXCompare>(1), 9);
    GXSetZMode(0, static_cast<GXCompare>(0), 0);
    GXSetColorUpdate(0);
    GXSetNumChans(2);
    GXSetNumTevStages(9);
    GXSetNumTexGens(5);
    GXSetNumIndStages(3);
    const GXColor black = {0, 0, 0, 0};
    for (u32 i = 0; i < 16; ++i) {
      const GXTevStageID stage = static_cast<GXTevStageID>(i);
      GXSetTevColorIn(stage, static_cast<GXTevColorArg>(1), static_cast<GXTevColorArg>(1),
                      static_cast<GXTevColorArg>(1), static_cast<GXTevColorArg>(1));
      GXSetTevAlphaIn(stage, static_cast<GXTevAlphaArg>(1), static_cast<GXTevAlphaArg>(1),
                      static_cast<GXTevAlphaArg>(1), static_cast<GXTevAlphaArg>(1));
      GXSetTevOrder(stage, GX_TEXCOORD0, static_cast<GXTexMapID>(3), GX_COLOR0A0);
      GXSetTevIndirect(stage, GX_INDTEXSTAGE0, 0, 0, GX_ITM_1, 0, 0, 0, 0, 0);
      GXSetTevKColorSel(stage, 0x1C);
    }
    for (u32 k = 0; k < 4; ++k) {
      GXSetTevKColor(static_cast<GXTevKColorID>(k), black);
    }
    dadaza::gx::fifo::drain();
    ASSERT_EQ(state().blendMode, 2u);
    ASSERT_EQ(state().tevStages[4].indMtx, 2u);
  }
};

TEST_F(J3DDrawInit, DrawInitSetsTheEngineDefaults) {
  scramble();
  decode(&J3DSys::drawInit);
  const auto& s = state();
  EXPECT_EQ(s.blendMode, 1u);
  EXPECT_EQ(s.blendFacSrc, 4u);
  EXPECT_EQ(s.blendFacDst, 5u);
  EXPECT_EQ(s.blendLogicOp, 5u);
  EXPECT_EQ(s.alphaCompare.comp0, 7u);
  EXPECT_EQ(s.alphaCompare.op, 0u);
  EXPECT_EQ(s.alphaCompare.comp1, 7u);
  EXPECT_TRUE(s.depthTest);
  EXPECT_EQ(s.depthFunc, 3u);
  EXPECT_TRUE(s.depthUpdate);
  EXPECT_TRUE(s.zCompLoc);
  EXPECT_TRUE(s.colorUpdate);
  EXPECT_EQ(s.numChans, 1);
  EXPECT_EQ(s.numTexGens, 1);
  EXPECT_EQ(s.numTevStages, 1);
  EXPECT_EQ(s.numIndStages, 0);
  for (const auto& stage : s.tevStages) {
    EXPECT_EQ(stage.colorA, 10u);
    EXPECT_EQ(stage.colorD, 15u);
    EXPECT_EQ(stage.alphaA, 5u);
    EXPECT_EQ(stage.alphaD, 7u);
    EXPECT_TRUE(stage.colorClamp);
    EXPECT_EQ(stage.texMap, 255u);
    EXPECT_EQ(stage.indMtx, 0u);
  }
  for (const auto& k : s.kcolors) {
    EXPECT_FLOAT_EQ(k.x, 1.0f);
    EXPECT_FLOAT_EQ(k.w, 1.0f);
  }
  EXPECT_EQ(s.tevSwapTable[1].red, 0u);
  EXPECT_EQ(s.tevSwapTable[1].alpha, 3u);
  EXPECT_EQ(s.tevSwapTable[3].green, 2u);
  for (const auto& tcg : s.tcgs) {
    EXPECT_EQ(tcg.type, 1u);
    EXPECT_EQ(tcg.mtx, 60u);
    EXPECT_EQ(tcg.postMtx, 125u);
  }
  EXPECT_EQ(s.tcgs[3].src, 7u);
  EXPECT_EQ(s.colorChannelConfig[0].diffFn, 2u);
  EXPECT_EQ(s.colorChannelConfig[0].matSrc, 0u);
  EXPECT_FALSE(s.colorChannelConfig[0].lightingEnabled);
  EXPECT_FLOAT_EQ(s.indMtxs[2].cols[0].x, 0.5f);
  EXPECT_EQ(s.indMtxs[2].scaleExp, 1);
  EXPECT_EQ(s.vtxFmts[0][GX_VA_TEX3].frac, 7);
  EXPECT_EQ(j3dSys.mTexCacheRegionNum, 8u);
}

TEST_F(J3DDrawInit, ReinitGXRestoresPlainGXDefaults) {
  scramble();
  decode(&J3DSys::reinitGX);
  const auto& s = state();
  EXPECT_EQ(s.blendMode, 0u);
  EXPECT_EQ(s.blendLogicOp, 0u);
  EXPECT_TRUE(s.colorUpdate);
  EXPECT_FALSE(s.alphaUpdate);
  EXPECT_EQ(s.depthFunc, 3u);
  EXPECT_EQ(s.numChans, 0);
  EXPECT_EQ(s.numTexGens, 1);
  EXPECT_EQ(s.numTevStages, 1);
  EXPECT_EQ(s.numIndStages, 0);
  EXPECT_EQ(s.colorChannelConfig[0].matSrc, 1u);
  EXPECT_EQ(s.colorChannelConfig[0].diffFn, 0u);
  for (const auto& stage : s.tevStages) {
    EXPECT_EQ(stage.colorA, 10u);
    EXPECT_EQ(stage.kcSel, 6u);
    EXPECT_EQ(stage.kaSel, 0u);
    EXPECT_EQ(stage.texMap, 255u);
    EXPECT_EQ(stage.indMtx, 0u);
  }
  EXPECT_EQ(s.indStages[2].texCoord, 2u);
  EXPECT_EQ(s.indStages[2].texMap, 2u);
  EXPECT_EQ(s.alphaCompare.comp0, 7u);
  EXPECT_FLOAT_EQ(s.kcolors[3].y, 1.0f);
}

}  // namespace
}  // namespace j3d_draw_init_tests
