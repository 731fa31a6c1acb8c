#include <gtest/gtest.h>

#include "gx/regs.hpp"
#include "gx_test_support.hpp"
#include "testing/sdk_log.hpp"

namespace {

using namespace dadaza::gx;
using dadaza::gx::fifo::handle_bp;
using gx_test::GxTest;

void bp(uint32_t id, uint32_t value) { handle_bp((id << 24) | (value & 0xFFFFFF)); }

class BpDecode : public GxTest {};

TEST_F(BpDecode, EachRegisterSetsItsDirtyBitsAndEqualWritesAreDropped) {
  struct Case {
    uint32_t id;
    uint32_t value;
    uint8_t dirty;
  };
  const Case cases[] = {
      {0x00, 0x000411, kDirtyPipeline},         {0x01, 0x000001, 0},
      {0x06, 0x000401, kDirtyUniform},          {0x12, 0x000200, kDirtyPipeline},
      {0x20, 0x156156, 0},                      {0x22, 0x000606, kDirtyUniform},
      {0x25, 0x001234, kDirtyPipeline},         {0x27, 0x000009, kDirtyPipeline},
      {0x29, 0x0000C1, kDirtyPipeline},         {0x31, 0x00007F, kDirtyUniform},
      {0x40, 0x000017, kDirtyPipeline},         {0x41, 0x0004A1, kDirtyPipeline},
      {0x42, 0x000180, kDirtyPipeline},         {0x43, 0x000041, kDirtyPipeline},
      {0x4F, 0x0000FF, 0},                      {0x51, 0x000001, 0},
      {0x64, 0x000010, 0},                      {0x83, 0x000011, kDirtyTextures},
      {0xA5, 0x009000, kDirtyTextures},         {0xB6, 0x000001, kDirtyTextures},
      {0xC4, 0x08F8AF, kDirtyPipeline},         {0xC5, 0x08E070, kDirtyPipeline},
      {0xE2, 0x0FF0FF, kDirtyUniform},          {0xE9, 0x123456, kDirtyUniform},
      {0xEE, 0x03F000, kDirtyUniform},          {0xF1, 0x400000, kDirtyPipeline | kDirtyUniform},
      {0xF2, 0x102030, kDirtyUniform},          {0xF3, 0x5A0000, kDirtyPipeline},
      {0xF7, 0x00C00F, kDirtyPipeline},         {0x90, 0x000001, 0},
  };
  for (const Case& c : cases) {
    state().dirty = 0;
    bp(c.id, c.value);
    EXPECT_EQ(state().dirty, c.dirty) << std::hex << c.id;
    EXPECT_TRUE(state().bpValid.test(c.id)) << std::hex << c.id;
    EXPECT_EQ(state().bpRegs[c.id], (c.id << 24) | c.value) << std::hex << c.id;
    state().dirty = 0;
    bp(c.id, c.value);
    EXPECT_EQ(state().dirty, 0) << "repeat " << std::hex << c.id;
  }
}

TEST_F(BpDecode, MaskChangesOnlyItsBitsOfTheNextWrite) {
  bp(0xC0, 0x123456);
  bp(0xFE, 0x0000FF);
  bp(0xC0, 0xABCDEF);
  EXPECT_EQ(state().bpRegs[0xC0], 0xC01234EFu);
  EXPECT_EQ(state().bpRegs[0xFE], 0xFFFFFFu);
  bp(0xC0, 0xABCDEF);  // unmasked again
  EXPECT_EQ(state().bpRegs[0xC0], 0xC0ABCDEFu);

  // A masked write that changes nothing is dropped, and the mask is still used up.
  state().dirty = 0;
  bp(0xFE, 0x00FF00);
  bp(0xC0, 0x99CD99);
  EXPECT_EQ(state().dirty, 0);
  EXPECT_EQ(state().bpRegs[0xFE], 0xFFFFFFu);
  bp(0xC0, 0x000000);
  EXPECT_EQ(state().bpRegs[0xC0], 0xC0000000u);
}

TEST_F(BpDecode, TlutLoadsAndCopiesRunAgainForEqualValues) {
  bp(0x64, 0x000123);
  bp(0x65, (15 << 10) | 3);
  EXPECT_EQ(state().tluts[3].count, 16);
  EXPECT_EQ(state().tluts[3].loadReg, 0x64000123u);
  state().tluts[3].count = 0;
  bp(0x65, (15 << 10) | 3);
  EXPECT_EQ(state().tluts[3].count, 16);
  // Slots past 19 change nothing, but the write is recorded.
  bp(0x65, (15 << 10) | 20);
  EXPECT_EQ(state().bpRegs[0x65], 0x65000000u | (15 << 10) | 20);
  for (const TlutState& tlut : state().tluts) {
    EXPECT_TRUE(tlut.count == 0 || &tlut == &state().tluts[3]);
  }

  state().texCopyDstAddr = 0x4000;
  state().texCopyDst = {GX_TF_RGBA8, 64, 32, true};
  bp(0x52, 1 << 11);
  bp(0x52, 1 << 11);
  // Scene target and logical frame buffer are both 640 x 480: the copy keeps its size.
  auto key = GXState::CopyTextureKey{reinterpret_cast<const void*>(0x4000), 64, 32, GX_TF_RGBA8};
  ASSERT_EQ(state().copyTextures.count(key), 1u);
  EXPECT_EQ(state().copyTextures[key].copyCount, 2u);
  EXPECT_EQ(state().copyTextureRefs[reinterpret_cast<const void*>(0x4000)].copyCount, 2u);
}

TEST_F(BpDecode, DisplayCopyIsOnlyWarnedAbout) {
  testing_support::SdkLogCapture log;
  bp(0x52, 1 << 14);
  EXPECT_EQ(log.count("STUB: display copy is not implemented"), 1u);
  EXPECT_TRUE(state().copyTextures.empty());
}

TEST_F(BpDecode, TevCombinersDecodeOperationsAndCompareModes) {
  // Colour: D=1, C=2, B=3, A=4, bias 3 (compare), subtract, scale 2, clamp, out 2.
  bp(0xC2, 0x4321 | (3 << 16) | (1 << 18) | (2 << 20) | (1 << 19) | (2 << 22));
  const TevStage& stage = state().tevStages[1];
  EXPECT_EQ(stage.colorD, 1u);
  EXPECT_EQ(stage.colorA, 4u);
  EXPECT_EQ(stage.colorOp, 13u);
  EXPECT_EQ(stage.colorBias, 0u);
  EXPECT_EQ(stage.colorScale, 0u);
  EXPECT_TRUE(stage.colorClamp);
  EXPECT_EQ(stage.colorOut, 2u);
  // Alpha: swaps 1 and 2, D=5, C=6, B=7, A=1, bias 1, add, scale 3, no clamp, out 3.
  bp(0xC3, 1 | (2 << 2) | (5 << 4) | (6 << 7) | (7 << 10) | (1 << 13) | (1 << 16) | (3 << 20) | (3 << 22));
  EXPECT_EQ(stage.rasSwap, 1u);
  EXPECT_EQ(stage.texSwap, 2u);
  EXPECT_EQ(stage.alphaD, 5u);
  EXPECT_EQ(stage.alphaC, 6u);
  EXPECT_EQ(stage.alphaB, 7u);
  EXPECT_EQ(stage.alphaA, 1u);
  EXPECT_EQ(stage.alphaOp, 0u);
  EXPECT_EQ(stage.alphaBias, 1u);
  EXPECT_EQ(stage.alphaScale, 3u);
  EXPECT_FALSE(stage.alphaClamp);
  EXPECT_EQ(stage.alphaOut, 3u);
}

TEST_F(BpDecode, GenModeCountsAndCullModeWithFrontAndBackExchanged) {
  struct Case {
    uint32_t cullBits;
    uint32_t cullMode;
  };
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}}) {
    state().xfValid.set(0x09);
    bp(0x00, 3 | (2 << 4) | (7 << 10) | (c.cullBits << 14) | (4 << 16));
    EXPECT_EQ(state().cullMode, c.cullMode);
    EXPECT_EQ(state().numTexGens, 3);
    EXPECT_EQ(state().numChans, 2);
    EXPECT_EQ(state().numTevStages, 8);
    EXPECT_EQ(state().numIndStages, 4);
    EXPECT_FALSE(state().xfValid.test(0x09));
  }
}

TEST_F(BpDecode, DepthModeTurnsStencilOffOnlyWhenItChanges) {
  state().stencilTest = true;
  bp(0x40, 1 | (7 << 1) | (1 << 4));
  EXPECT_FALSE(state().stencilTest);
  EXPECT_EQ(state().depthFunc, 7u);
  state().stencilTest = true;
  bp(0x40, 1 | (7 << 1) | (1 << 4));
  EXPECT_TRUE(state().stencilTest);
}

TEST_F(BpDecode, ScissorCornersBecomeALogicalRectangle) {
  bp(0x20, (352 << 12) | 362);   // left 352, top 362
  bp(0x21, (651 << 12) | 561);   // right 651, bottom 561
  EXPECT_EQ(state().logicalScissor, (dadaza::gfx::ClipRect{10, 20, 300, 200}));
  bp(0x21, (351 << 12) | 361);   // right before left, bottom above top
  EXPECT_EQ(state().logicalScissor, (dadaza::gfx::ClipRect{10, 20, 0, 0}));
}

TEST_F(BpDecode, PixelEngineRegistersDecodeBlendAlphaAndPixelFormats) {
  testing_support::SdkLogCapture log;
  bp(0x41, 1 | (1 << 3) | (6 << 5) | (7 << 8) | (5 << 12));
  EXPECT_EQ(state().blendMode, 1u);
  EXPECT_TRUE(state().colorUpdate);
  EXPECT_FALSE(state().alphaUpdate);
  EXPECT_EQ(state().blendFacDst, 6u);
  EXPECT_EQ(state().blendFacSrc, 7u);
  EXPECT_EQ(state().blendLogicOp, 5u);
  bp(0x41, (1 << 11) | 1);
  EXPECT_EQ(state().blendMode, 3u);
  bp(0x41, 2);
  EXPECT_EQ(state().blendMode, 2u);

  bp(0x42, 0x100 | 0x80);
  EXPECT_EQ(state().dstAlpha, 0x80);
  bp(0x43, 1 | (2 << 3) | (1 << 6));
  EXPECT_EQ(state().pixelFmt, 1u);
  EXPECT_EQ(state().zFmt, 2u);
  EXPECT_TRUE(state().zCompLoc);
  struct Case {
    uint32_t pe;
    uint32_t subtype;
    uint32_t pixelFmt;
  };
  for (Case c : {Case{5, 0, 7}, Case{4, 1, 5}, Case{4, 2, 6}, Case{4, 3, 4}, Case{6, 0, 0}, Case{3, 0, 3}}) {
    bp(0x42, c.subtype << 9);
    bp(0x43, c.pe);
    EXPECT_EQ(state().pixelFmt, c.pixelFmt) << c.pe << " " << c.subtype;
  }
  // The subtype is decoded from whichever of the two registers is written.
  EXPECT_EQ(log.count("command_processor: unsupported cmode1 pixel subtype 3"), 1u);
  EXPECT_EQ(log.count("command_processor: unsupported PE pixel format 6"), 1u);
  bp(0xF3, 0x22 | (0x44 << 8) | (3 << 16) | (5 << 19) | (2 << 22));
  EXPECT_EQ(state().alphaCompare, (AlphaCompare{3, 0x22, 2, 5, 0x44}));
}

TEST_F(BpDecode, ColourRegistersKonstColoursAndClearValues) {
  bp(0xE0, 0x7FF | (0x0FF << 12));  // red -1, alpha 255 (11-bit signed)
  bp(0xE1, 0x100 | (0x400 << 12));  // blue 256, green -1024
  EXPECT_FLOAT_EQ(state().colorRegs[0].x, -1.0f / 255.0f);
  EXPECT_FLOAT_EQ(state().colorRegs[0].w, 1.0f);
  EXPECT_FLOAT_EQ(state().colorRegs[0].z, 256.0f / 255.0f);
  EXPECT_FLOAT_EQ(state().colorRegs[0].y, -1024.0f / 255.0f);
  bp(0xE6, (1 << 23) | 0x7FF | (0x180 << 12));  // konst 3: low 8 bits of each field
  EXPECT_FLOAT_EQ(state().kcolors[3].x, 1.0f);
  EXPECT_FLOAT_EQ(state().kcolors[3].w, 128.0f / 255.0f);
  EXPECT_EQ(state().colorRegs[3], (Vec4f{}));
  bp(0x4F, 0x80FF);
  bp(0x50, 0x4020);
  bp(0x51, 0xABCDEF);
  EXPECT_EQ(state().clearColor, (Vec4f{1.0f, 64 / 255.0f, 32 / 255.0f, 128 / 255.0f}));
  EXPECT_EQ(state().clearDepth, 0xABCDEFu);
}

TEST_F(BpDecode, TevOrdersIndirectStagesAndKonstSelections) {
  // Stage 2: map 3, coord 4, enabled, raster code 5 (alpha bump); stage 3: disabled, raster code 7.
  bp(0x29, 3 | (4 << 3) | (1 << 6) | (5 << 7) | (6 << 15) | (7 << 19));
  EXPECT_EQ(state().tevStages[2].texMap, 3u);
  EXPECT_EQ(state().tevStages[2].texCoord, 4u);
  EXPECT_EQ(state().tevStages[2].channel, static_cast<uint32_t>(GX_ALPHA_BUMP));
  EXPECT_EQ(state().tevStages[3].texMap, 255u);
  EXPECT_EQ(state().tevStages[3].texCoord, 6u);
  EXPECT_EQ(state().tevStages[3].channel, static_cast<uint32_t>(GX_COLOR_ZERO));

  bp(0x13, 2 | (1 << 2) | (3 << 4) | (2 << 7) | (9 << 9) | (5 << 13) | (6 << 16) | (1 << 19) | (1 << 20));
  const TevStage& s3 = state().tevStages[3];
  EXPECT_EQ(s3.indStage, 2u);
  EXPECT_EQ(s3.indFormat, 1u);
  EXPECT_EQ(s3.indBias, 3u);
  EXPECT_EQ(s3.indAlphaSel, 2u);
  EXPECT_EQ(s3.indMtx, 9u);
  EXPECT_EQ(s3.indWrapS, 5u);
  EXPECT_EQ(s3.indWrapT, 6u);
  EXPECT_TRUE(s3.indUtcLod);
  EXPECT_TRUE(s3.indAddPrev);

  bp(0x27, 1 | (2 << 3) | (3 << 6) | (4 << 9) | (5 << 18) | (6 << 21));
  EXPECT_EQ(state().indStages[0].texMap, 1u);
  EXPECT_EQ(state().indStages[0].texCoord, 2u);
  EXPECT_EQ(state().indStages[1].texMap, 3u);
  EXPECT_EQ(state().indStages[3].texCoord, 6u);
  bp(0x26, 1 | (2 << 4) | (3 << 8) | (4 << 12));
  EXPECT_EQ(state().indStages[2].scaleS, 1u);
  EXPECT_EQ(state().indStages[3].scaleT, 4u);

  // Swap table 1 gets blue and alpha from an odd register; stages 6 and 7 their konst selections.
  bp(0xF9, 2 | (3 << 2) | (21 << 4) | (30 << 9) | (12 << 14) | (16 << 19));
  EXPECT_EQ(state().tevSwapTable[1], (TevSwap{0, 0, 2, 3}));
  EXPECT_EQ(state().tevStages[6].kcSel, 21u);
  EXPECT_EQ(state().tevStages[6].kaSel, 30u);
  EXPECT_EQ(state().tevStages[7].kcSel, 12u);
  EXPECT_EQ(state().tevStages[7].kaSel, 16u);
}

TEST_F(BpDecode, IndirectMatricesAssembleTheirScaleFromThreeRegisters) {
  bp(0x09, 0x200 | (0x600 << 11) | (3 << 22));  // matrix 1 column 0: 0.5, -0.5; scale bits 0-1 = 3
  bp(0x0A, 0x400 | (2 << 22));                  // column 1: -1.0, 0; scale bits 2-3 = 2
  bp(0x0B, 1 << 22);                            // column 2: 0, 0; scale bit 4
  const IndMtx& mtx = state().indMtxs[1];
  EXPECT_FLOAT_EQ(mtx.cols[0].x, 0.5f);
  EXPECT_FLOAT_EQ(mtx.cols[0].y, -0.5f);
  EXPECT_FLOAT_EQ(mtx.cols[1].x, -1.0f);
  EXPECT_EQ(mtx.scaleBits, 0x1B);
  EXPECT_EQ(mtx.scaleExp, 27 - 17);
}

TEST_F(BpDecode, TextureRegistersLandInTheirMaps) {
  state().textures[5].width = 64;
  state().textures[5].height = 64;
  state().textures[5].format = GX_TF_I8;
  bp(0xA1, 0x000015);
  bp(0xA5, 0x009000);
  bp(0xA9, 0x1FF3FF);
  bp(0xB5, 0x000001);
  const TexMapState& map = state().textures[5];
  EXPECT_EQ(map.mode0, 0xA1000015u);
  EXPECT_EQ(map.mode1, 0xA5009000u);
  EXPECT_EQ(map.image0, 0xA91FF3FFu);
  EXPECT_EQ(map.image3, 0xB5000001u);
  EXPECT_EQ(map.width, 0u);
  EXPECT_EQ(map.height, 0u);
  EXPECT_EQ(map.format, 0xFFFFFFFFu);
  EXPECT_EQ(effective_width(map), 1024u);
  EXPECT_EQ(effective_format(map), 1u);
  bp(0x80, 0x000003);
  EXPECT_EQ(state().textures[0].mode0, 0x80000003u);
}

TEST_F(BpDecode, FogRegistersComputeTheEquationTerms) {
  bp(0xE8, (342 + 100) | (1 << 10));
  EXPECT_EQ(state().fog.rangeCenter, 100);
  EXPECT_TRUE(state().fog.rangeEnabled);
  state().dirty = 0;
  bp(0xE8, (342 + 90) | (1 << 10));
  EXPECT_EQ(state().dirty, kDirtyUniform);  // the enable bit did not change
  bp(0xEA, 0xABC | (0x123 << 12));
  EXPECT_EQ(state().fog.rangeK[2], 0xABC);
  EXPECT_EQ(state().fog.rangeK[3], 0x123);

  // A = 1.0 (its float's top 20 bits), shift 3, perspective: A x 2^3.
  bp(0xEE, 0x3F800000 >> 12);
  bp(0xF0, 3);
  EXPECT_FLOAT_EQ(state().fog.a, 8.0f);
  bp(0xEF, 8388638);
  EXPECT_FLOAT_EQ(state().fog.b, 4.0f);  // 1.0 x 2^(3-1)
  // Orthographic fog (bit 20) leaves A unscaled; type 5 in bits 21-23; C = 2.0.
  bp(0xF1, (0x40000000 >> 12) | (1 << 20) | (5 << 21));
  EXPECT_EQ(state().fog.type, 13u);
  EXPECT_FLOAT_EQ(state().fog.a, 1.0f);
  EXPECT_FLOAT_EQ(state().fog.c, 2.0f);
  bp(0xF2, 0xFF8000);
  EXPECT_EQ(state().fog.color, (Vec4f{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
}

TEST_F(BpDecode, LinePointSizeAndCoordinateScales) {
  bp(0x22, 12 | (18 << 8) | (3 << 16) | (5 << 19) | (1 << 22));
  EXPECT_EQ(state().lineWidth, 12);
  EXPECT_EQ(state().pointSize, 18);
  EXPECT_EQ(state().lineTexOffset, 3u);
  EXPECT_EQ(state().pointTexOffset, 5u);
  EXPECT_TRUE(state().lineHalfAspect);
  bp(0x34, 255 | (1 << 16) | (1 << 18) | (1 << 19));
  bp(0x35, 127 | (1 << 17));
  const TexCoordScale& scale = state().texCoordScale[2];
  EXPECT_EQ(scale.sSize, 255);
  EXPECT_TRUE(scale.sBias);
  EXPECT_TRUE(scale.lineOffset);
  EXPECT_TRUE(scale.pointOffset);
  EXPECT_EQ(scale.tSize, 127);
  EXPECT_TRUE(scale.tCylWrap);
}

}  // namespace

namespace {

TEST_F(BpDecode, CopiesAreMadeAtRenderTargetResolution) {
  const void* dest = reinterpret_cast<const void*>(0x8000);
  state().texCopyDstAddr = 0x8000;
  struct Case {
    uint32_t renderWidth;
    uint32_t renderHeight;
    uint32_t policy;
    uint32_t width;
    uint32_t height;
    uint32_t expectedWidth;
    uint32_t expectedHeight;
  };
  const Case cases[] = {
      {1280, 960, 0, 64, 32, 128, 64},
      {1000, 750, 1, 3, 3, 5, 5},  // lroundf(4.6875)
      {1280, 960, 2, 64, 32, 64, 32},
      {1280, 960, 0, 0, 0, 1, 1},  // a copy before any destination is set
      {0, 0, 0, 64, 32, 64, 32},
  };
  for (const Case& c : cases) {
    dadaza::webgpu::g_frameBuffer.size = {c.renderWidth, c.renderHeight, 1};
    end_frame();
    begin_frame();
    state().viewportPolicy = c.policy;
    state().texCopyDst = {GX_TF_I8, c.width, c.height, true};
    state().copyTextures.clear();
    handle_bp(0x52000000);
    ASSERT_EQ(state().copyTextures.size(), 1u) << c.renderWidth << " " << c.width;
    const GXState::CopyTextureKey& key = state().copyTextures.begin()->first;
    EXPECT_EQ(key.dest, dest);
    EXPECT_EQ(key.width, c.expectedWidth) << c.renderWidth << " " << c.width;
    EXPECT_EQ(key.height, c.expectedHeight) << c.renderWidth << " " << c.width;
    EXPECT_EQ(key.format, static_cast<uint32_t>(GX_TF_I8));
  }
}

}  // namespace
