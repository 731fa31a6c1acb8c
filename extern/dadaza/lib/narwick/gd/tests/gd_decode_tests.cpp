#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "gx/fifo.hpp"
#include "gx/tests/gx_test_support.hpp"
#include "narwick/gd.h"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace gd_decode_tests {
namespace {

namespace fifo = dadaza::gx::fifo;

// GD lists and the equivalent GX calls, each played through the command processor from the GXInit state.
class GdDecode : public gx_test::GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
  }
  void TearDown() override {
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static void start_from_init() {
    gx_test::reset_gx();
    alignas(32) static uint8_t fifoMemory[256];
    GXInit(fifoMemory, sizeof(fifoMemory));
    // Both sides start with the register writes GXInit leaves pending already sent.
    __GXSetDirtyState();
    fifo::drain();
  }

  static void play(const uint8_t* bytes, uint32_t size) {
    gx_test::Stream stream;
    stream.bytes.assign(bytes, bytes + size);
    gx_test::run(stream);
  }

  static dadaza::gx::GXState decoded_gx(const std::function<void()>& calls) {
    start_from_init();
    alignas(32) static uint8_t list[0x2000];
    GXBeginDisplayList(list, sizeof(list));
    calls();
    const uint32_t size = GXEndDisplayList();
    play(list, size);
    return copy_of_state();
  }

  static dadaza::gx::GXState decoded_gd(const std::function<void()>& calls) {
    start_from_init();
    alignas(32) static uint8_t list[0x2000];
    GDLObj dl;
    GDInitGDLObj(&dl, list, sizeof(list));
    __GDCurrentDL = &dl;
    calls();
    __GDCurrentDL = nullptr;
    play(list, static_cast<uint32_t>(dl.writePtr - list));
    return copy_of_state();
  }

  static dadaza::gx::GXState copy_of_state() {
    dadaza::gx::GXState copy;
    const auto& s = state();
    copy.bpRegs = s.bpRegs;
    copy.xfRegs = s.xfRegs;
    copy.pnMtx = s.pnMtx;
    copy.proj = s.proj;
    copy.projType = s.projType;
    copy.texMtxs = s.texMtxs;
    copy.postMtxs = s.postMtxs;
    copy.lights = s.lights;
    copy.tevStages = s.tevStages;
    copy.colorRegs = s.colorRegs;
    copy.kcolors = s.kcolors;
    copy.tevSwapTable = s.tevSwapTable;
    copy.alphaCompare = s.alphaCompare;
    copy.indStages = s.indStages;
    copy.indMtxs = s.indMtxs;
    copy.fog = s.fog;
    copy.blendMode = s.blendMode;
    copy.blendFacSrc = s.blendFacSrc;
    copy.blendFacDst = s.blendFacDst;
    copy.blendLogicOp = s.blendLogicOp;
    copy.depthTest = s.depthTest;
    copy.depthFunc = s.depthFunc;
    copy.depthUpdate = s.depthUpdate;
    copy.dstAlpha = s.dstAlpha;
    copy.colorChannelConfig = s.colorChannelConfig;
    copy.colorChannelState = s.colorChannelState;
    copy.vtxDesc = s.vtxDesc;
    copy.vtxFmts = s.vtxFmts;
    copy.tcgs = s.tcgs;
    copy.numTexGens = s.numTexGens;
    copy.numChans = s.numChans;
    copy.cullMode = s.cullMode;
    return copy;
  }

  static void expect_same(const dadaza::gx::GXState& gx, const dadaza::gx::GXState& gd) {
    for (uint32_t reg = 0; reg < 256; ++reg) {
      if (reg != 0xFE) {  // the write mask is a means, not state
        EXPECT_EQ(gx.bpRegs[reg], gd.bpRegs[reg]) << "BP register " << std::hex << reg;
      }
    }
    EXPECT_EQ(gx.xfRegs, gd.xfRegs);
    for (size_t i = 0; i < gx.pnMtx.size(); ++i) {
      EXPECT_EQ(gx.pnMtx[i].pos, gd.pnMtx[i].pos) << i;
      EXPECT_EQ(gx.pnMtx[i].nrm, gd.pnMtx[i].nrm) << i;
    }
    EXPECT_EQ(gx.proj, gd.proj);
    EXPECT_EQ(gx.projType, gd.projType);
    EXPECT_EQ(gx.texMtxs, gd.texMtxs);
    EXPECT_EQ(gx.postMtxs, gd.postMtxs);
    EXPECT_EQ(gx.lights, gd.lights);
    EXPECT_EQ(gx.tevStages, gd.tevStages);
    EXPECT_EQ(gx.colorRegs, gd.colorRegs);
    EXPECT_EQ(gx.kcolors, gd.kcolors);
    EXPECT_EQ(gx.tevSwapTable, gd.tevSwapTable);
    EXPECT_EQ(gx.alphaCompare, gd.alphaCompare);
    EXPECT_EQ(gx.indStages, gd.indStages);
    for (size_t i = 0; i < gx.indMtxs.size(); ++i) {
      EXPECT_EQ(gx.indMtxs[i].scaleBits, gd.indMtxs[i].scaleBits) << i;
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(gx.indMtxs[i].cols[c], gd.indMtxs[i].cols[c]) << i;
      }
    }
    EXPECT_EQ(gx.fog.type, gd.fog.type);
    EXPECT_EQ(gx.fog.rawA, gd.fog.rawA);
    EXPECT_EQ(gx.fog.rawBMag, gd.fog.rawBMag);
    EXPECT_EQ(gx.fog.rawBShift, gd.fog.rawBShift);
    EXPECT_EQ(gx.fog.c, gd.fog.c);
    EXPECT_EQ(gx.fog.color, gd.fog.color);
    EXPECT_EQ(gx.blendMode, gd.blendMode);
    EXPECT_EQ(gx.blendFacSrc, gd.blendFacSrc);
    EXPECT_EQ(gx.blendFacDst, gd.blendFacDst);
    EXPECT_EQ(gx.blendLogicOp, gd.blendLogicOp);
    EXPECT_EQ(gx.depthTest, gd.depthTest);
    EXPECT_EQ(gx.depthFunc, gd.depthFunc);
    EXPECT_EQ(gx.depthUpdate, gd.depthUpdate);
    EXPECT_EQ(gx.dstAlpha, gd.dstAlpha);
    EXPECT_EQ(gx.colorChannelConfig, gd.colorChannelConfig);
    for (size_t i = 0; i < gx.colorChannelState.size(); ++i) {
      EXPECT_EQ(gx.colorChannelState[i].matColor, gd.colorChannelState[i].matColor) << i;
      EXPECT_EQ(gx.colorChannelState[i].ambColor, gd.colorChannelState[i].ambColor) << i;
    }
  }
};

const f32 kPos[3][4] = {{1, 0, 0, 5}, {0, 2, 0, 6}, {0, 0, 3, 7}};
const f32 kTex[3][4] = {{0.5f, 0, 0, 0.25f}, {0, 0.5f, 0, 0.75f}, {0, 0, 1, 0}};
const f32 kProj[4][4] = {{1.5f, 0, 0.1f, 0}, {0, 2.0f, 0.2f, 0}, {0, 0, -1.001f, -0.2f}, {0, 0, -1, 0}};

TEST_F(GdDecode, TransformAndLightingMatchTheGxCalls) {
  const GXColor amb = {10, 20, 30, 40};
  const GXColor mat = {50, 60, 70, 80};
  const GXColor lightColor = {200, 100, 50, 255};
  const auto gx = decoded_gx([&] {
    GXLoadPosMtxImm(kPos, 3);
    GXLoadNrmMtxImm(kPos, 3);
    GXLoadTexMtxImm(kTex, 30, 0);
    GXLoadTexMtxImm(kTex, 64, 1);
    GXSetProjection(kProj, 0);
    GXLightObj light;
    GXInitLightColor(&light, lightColor);
    GXInitLightAttn(&light, 1, 2, 3, 4, 5, 6);
    GXInitLightPos(&light, 10, 20, 30);
    GXInitLightDir(&light, 0.0f, -1.0f, 0.0f);
    GXLoadLightObjImm(&light, 0x04);
    GXSetChanAmbColor(GX_COLOR0A0, amb);
    GXSetChanMatColor(GX_COLOR0A0, mat);
    GXSetChanCtrl(GX_COLOR0, 1, 0, 1, 0x05, 1, 1);
    GXSetChanCtrl(GX_ALPHA1, 1, 1, 0, 0x80, 2, 2);
  });
  const auto gd = decoded_gd([&] {
    GDLoadPosMtxImm(kPos, 3);
    GDLoadNrmMtxImm(kPos, 3);
    GDLoadTexMtxImm(kTex, 30, 0);
    GDLoadTexMtxImm(kTex, 64, 1);
    GDSetProjection(kProj, 0);
    GDSetLightColor(0x04, lightColor);
    GDSetLightAttn(0x04, 1, 2, 3, 4, 5, 6);
    GDSetLightPos(0x04, 10, 20, 30);
    GDSetLightDir(0x04, 0.0f, 1.0f, 0.0f);  // the GX form stores the direction negated
    GDSetChanAmbColor(GX_COLOR0A0, amb);
    GDSetChanMatColor(GX_COLOR0A0, mat);
    GDSetChanCtrl(GX_COLOR0, 1, 0, 1, 0x05, 1, 1);
    GDSetChanCtrl(GX_ALPHA1, 1, 1, 0, 0x80, 2, 2);
  });
  expect_same(gx, gd);
  EXPECT_EQ(gd.pnMtx[1].pos, gx.pnMtx[1].pos);
}

TEST_F(GdDecode, TevAndPixelStateMatchTheGxCalls) {
  const GXColor c1 = {1, 2, 3, 4};
  const GXColor k2 = {9, 8, 7, 6};
  const GXColor fogColor = {90, 80, 70, 0};
  const auto gx = decoded_gx([&] {
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevOp(GX_TEVSTAGE1, GX_REPLACE);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR0A0);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR1A1);
    GXSetTevColor(GX_TEVREG1, c1);
    GXSetTevKColor(static_cast<GXTevKColorID>(2), k2);
    GXSetTevKColorSel(GX_TEVSTAGE2, 0x0C);
    GXSetTevKAlphaSel(GX_TEVSTAGE2, 0x1D);
    GXSetTevKColorSel(GX_TEVSTAGE3, 0x0D);
    GXSetTevKAlphaSel(GX_TEVSTAGE3, 0x1E);
    GXSetTevSwapModeTable(1, 1, 2, 3, 0);
    GXSetAlphaCompare(static_cast<GXCompare>(4), 0x80, static_cast<GXAlphaOp>(1), static_cast<GXCompare>(7), 0x10);
    GXSetBlendMode(GX_BM_BLEND, static_cast<GXBlendFactor>(4), static_cast<GXBlendFactor>(5), GX_LO_NOOP);
    GXSetZMode(1, static_cast<GXCompare>(3), 0);
    GXSetDstAlpha(1, 0x40);
    GXSetFog(static_cast<GXFogType>(2), 10.0f, 500.0f, 1.0f, 1000.0f, fogColor);
  });
  const auto gd = decoded_gd([&] {
    GDSetTevOp(0, GX_MODULATE);
    GDSetTevOp(1, GX_REPLACE);
    GDSetTevOrder(0, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR0A0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR1A1);
    // GX sends the scale of each ordered coordinate (no texture loaded: scale 1) with the order.
    GDSetTexCoordScale2(0, 1, 0, 0, 1, 0, 0);
    GDSetTexCoordScale2(1, 1, 0, 0, 1, 0, 0);
    GDSetTevColor(GX_TEVREG1, c1);
    GDSetTevKColor(2, k2);
    GDSetTevKonstantSel(2, 0x0C, 0x1D, 0x0D, 0x1E);
    GDSetTevSwapModeTable(1, 1, 2, 3, 0);
    GDSetAlphaCompare(4, 0x80, 1, 7, 0x10);
    GDSetBlendMode(GX_BM_BLEND, 4, 5, GX_LO_NOOP);
    GDSetZMode(1, 3, 0);
    GDSetDstAlpha(1, 0x40);
    GDSetFog(2, 10.0f, 500.0f, 1.0f, 1000.0f, fogColor);
  });
  expect_same(gx, gd);
  EXPECT_EQ(gd.blendMode, 1u);
}

TEST_F(GdDecode, IndirectStateMatchesTheGxCalls) {
  const f32 m[2][3] = {{0.5f, -0.25f, 0.125f}, {0.0f, 0.75f, -0.5f}};
  const auto gx = decoded_gx([&] {
    GXSetIndTexMtx(GX_ITM_0, m, 3);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD2, GX_TEXMAP3);
    GXSetIndTexOrder(GX_INDTEXSTAGE1, GX_TEXCOORD1, GX_TEXMAP4);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE1, static_cast<GXIndTexScale>(2), static_cast<GXIndTexScale>(3));
    GXSetTevIndirect(GX_TEVSTAGE1, GX_INDTEXSTAGE1, 0, 7, GX_ITM_0, 0, 0, 0, 0, 0);
    GXSetTevIndirect(GX_TEVSTAGE2, GX_INDTEXSTAGE0, 1, 3, static_cast<GXIndTexMtxID>(5), 6, 6, 1, 1, 2);
  });
  const auto gd = decoded_gd([&] {
    GDSetIndTexMtx(1, m, 3);
    GDSetIndTexOrder(GX_TEXCOORD2, GX_TEXMAP3, GX_TEXCOORD1, GX_TEXMAP4, 0, 0, 0, 0);
    GDSetIndTexCoordScale(0, 0, 0, 2, 3);
    GDSetTevIndBumpXYZ(1, 1, 1);
    GDSetTevIndirect(2, 0, 1, 3, 5, 6, 6, 1, 1, 2);
  });
  expect_same(gx, gd);
}

TEST_F(GdDecode, GeometryStateMatchesTheGxCalls) {
  const GXVtxDescList desc[] = {{GX_VA_PNMTXIDX, GX_DIRECT}, {GX_VA_POS, GX_INDEX16}, {GX_VA_NBT, GX_INDEX8},
                                {GX_VA_CLR1, GX_DIRECT},     {GX_VA_TEX3, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
  // Every attribute listed, so the GX side's earlier values cannot show through.
  const GXVtxAttrFmtList fmt[] = {
      {GX_VA_POS, GX_POS_XY, GX_S16, 9},   {GX_VA_NBT, GX_NRM_NBT3, GX_S16, 0}, {GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0},
      {GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0}, {GX_VA_TEX0, GX_TEX_ST, GX_U8, 1},  {GX_VA_TEX1, GX_TEX_S, GX_S8, 2},
      {GX_VA_TEX2, GX_TEX_ST, GX_U16, 3},  {GX_VA_TEX3, GX_TEX_ST, GX_S16, 4},  {GX_VA_TEX4, GX_TEX_S, GX_F32, 5},
      {GX_VA_TEX5, GX_TEX_ST, GX_U8, 6},   {GX_VA_TEX6, GX_TEX_ST, GX_S8, 7},   {GX_VA_TEX7, GX_TEX_S, GX_U16, 8},
      {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
  const auto gx = decoded_gx([&] {
    GXClearVtxDesc();
    GXSetVtxDescv(desc);
    GXSetVtxAttrFmtv(GX_VTXFMT2, fmt);
    GXSetTexCoordGen2(GX_TEXCOORD0, 0, 6, 60, 1, 70);  // 3x4 matrix of texture coordinate 2
    GXSetTexCoordGen2(GX_TEXCOORD1, 4, 12, 60, 0, 125);  // emboss of light 2 from generated coordinate 0
    GXSetNumTexGens(2);
    GXSetNumChans(2);
    GXSetNumTevStages(3);
    GXSetNumIndStages(1);
    GXSetCullMode(GX_CULL_FRONT);
  });
  const auto gd = decoded_gd([&] {
    GDSetVtxDescv(desc);
    GDSetVtxAttrFmtv(GX_VTXFMT2, fmt);
    GDSetTexCoordGen(0, 0, 6, 1, 70);
    GDSetTexCoordGen(1, 4, 12, 0, 125);
    GDSetGenMode2(2, 2, 3, 1, GX_CULL_FRONT);
  });
  const auto& a = gx;
  const auto& b = gd;
  EXPECT_EQ(a.vtxDesc, b.vtxDesc);
  for (size_t attr = GX_VA_POS; attr < GX_VA_MAX_ATTR; ++attr) {
    const auto& fa = a.vtxFmts[GX_VTXFMT2][attr];
    const auto& fb = b.vtxFmts[GX_VTXFMT2][attr];
    EXPECT_EQ(fa.cnt, fb.cnt) << attr;
    EXPECT_EQ(fa.type, fb.type) << attr;
    EXPECT_EQ(fa.frac, fb.frac) << attr;
    EXPECT_EQ(std::memcmp(fa.flags, fb.flags, sizeof(fa.flags)), 0) << attr;
  }
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(a.tcgs[i].type, b.tcgs[i].type) << i;
    EXPECT_EQ(a.tcgs[i].src, b.tcgs[i].src) << i;
    EXPECT_EQ(a.tcgs[i].postMtx, b.tcgs[i].postMtx) << i;
    EXPECT_EQ(a.tcgs[i].normalize, b.tcgs[i].normalize) << i;
  }
  EXPECT_EQ(a.tcgs[1].embossSrc, b.tcgs[1].embossSrc);
  EXPECT_EQ(a.numTexGens, b.numTexGens);
  EXPECT_EQ(a.numChans, b.numChans);
  EXPECT_EQ(a.cullMode, b.cullMode);
  EXPECT_EQ(a.bpRegs[0], b.bpRegs[0]);
}

}  // namespace
}  // namespace gd_decode_tests
