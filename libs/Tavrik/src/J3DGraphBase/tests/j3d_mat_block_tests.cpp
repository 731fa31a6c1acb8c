#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/tests/j3d_test_support.hpp"

namespace j3d_mat_block_tests {
namespace {

using j3d_test::Bytes;
using j3d_test::Expect;
using j3d_test::gd_bytes;

// Keeps the global state of each test to itself.
class J3DMatBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = j3dSys;
    std::memcpy(m_scales, J3DSys::sTexCoordScaleTable, sizeof(m_scales));
  }
  void TearDown() override {
    j3dSys = m_saved;
    std::memcpy(J3DSys::sTexCoordScaleTable, m_scales, sizeof(m_scales));
  }

 private:
  J3DSys m_saved;
  J3DTexCoordScaleInfo m_scales[8];
};

std::string tag(u32 type) {
  return {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
          static_cast<char>(type)};
}

TEST(J3DMatBlockKinds, TypesAndReservedSizes) {
  struct Kind {
    std::string tag;
    u32 size;
    u32 type;
    u32 actual;
  };
  auto kind = [](auto block, const char* name, u32 size) {
    return Kind{name, size, block->getType(), block->countDLSize()};
  };
  const std::vector<Kind> kinds = {
      kind(std::make_unique<J3DColorBlockNull>(), "CLNL", 0),
      kind(std::make_unique<J3DColorBlockLightOff>(), "CLOF", 34),
      kind(std::make_unique<J3DColorBlockAmbientOn>(), "CLAB", 47),
      kind(std::make_unique<J3DColorBlockLightOn>(), "CLON", 623),
      kind(std::make_unique<J3DTexGenBlockNull>(), "TGNL", 0),
      kind(std::make_unique<J3DTexGenBlockPatched>(), "TGPT", 424),
      kind(std::make_unique<J3DTexGenBlock4>(), "TGB4", 254),
      kind(std::make_unique<J3DTexGenBlockBasic>(), "TGBC", 498),
      kind(std::make_unique<J3DTevBlockNull>(), "TVNL", 0),
      kind(std::make_unique<J3DTevBlock1>(), "TVB1", 105),
      kind(std::make_unique<J3DTevBlock2>(), "TVB2", 335),
      kind(std::make_unique<J3DTevBlock4>(), "TVB4", 580),
      kind(std::make_unique<J3DTevBlock16>(), "TV16", 1000),
      kind(std::make_unique<J3DTevBlockPatched>(), "TVPT", 560),
      kind(std::make_unique<J3DIndBlockNull>(), "IBLN", 0),
      kind(std::make_unique<J3DIndBlockFull>(), "IBLF", 140),
      kind(std::make_unique<J3DPEBlockNull>(), "PENL", 0),
      kind(std::make_unique<J3DPEBlockOpa>(), "PEOP", 30),
      kind(std::make_unique<J3DPEBlockTexEdge>(), "PEED", 30),
      kind(std::make_unique<J3DPEBlockXlu>(), "PEXL", 30),
      kind(std::make_unique<J3DPEBlockFogOff>(), "PEFG", 30),
      kind(std::make_unique<J3DPEBlockFull>(), "PEFL", 85),
  };
  for (const Kind& k : kinds) {
    EXPECT_EQ(tag(k.type), k.tag);
    EXPECT_EQ(k.actual, k.size) << k.tag;
  }
}

TEST(J3DMatBlockValues, DefaultStagePacksTheDefaultCombiners) {
  J3DTevBlock2 block;
  const J3DTevStage& stage = *block.getTevStage(1);
  const uint8_t expected[8] = {0xC2, 0x08, 0xAF, 0xF0, 0xC3, 0x08, 0xBF, 0x80};
  EXPECT_EQ(std::memcmp(stage.mData, expected, 8), 0);

  // Setting a stage keeps the block's register ids; a swap mode keeps the other bits of byte 7.
  J3DTevStage other;
  other.mData[1] = 0x12;
  other.mData[7] = 0xF0;
  block.setTevStage(1, other);
  EXPECT_EQ(block.getTevStage(1)->mData[0], 0xC2);
  EXPECT_EQ(block.getTevStage(1)->mData[1], 0x12);
  block.setTevSwapModeInfo(1, J3DTevSwapModeInfo{2, 3, {0, 0}});
  EXPECT_EQ(block.getTevStage(1)->mData[7], 0xF0 | 2 | 3 << 2);

  // A comparison operation carries bias 3 and its width in the scale field.
  J3DTevStageInfo info = j3dDefaultTevStageInfo;
  info.mCOp = 13;
  J3DTevStage compare(info);
  const u32 color = compare.mData[1] << 16 | compare.mData[2] << 8 | compare.mData[3];
  EXPECT_EQ((color >> 16) & 3, 3u);
  EXPECT_EQ((color >> 18) & 1, 1u);
  EXPECT_EQ((color >> 20) & 3, 2u);
}

// --- Colour blocks ---------------------------------------------------------------------------------

TEST(J3DColorBlock, LightOffWritesColoursAndFixedChannelWords) {
  J3DColorBlockLightOff block;
  u8 two = 2;
  block.setColorChanNum(two);
  Bytes out = gd_bytes([&] {
    J3DGDWrite_u8(0);  // the block starts one byte into the list
    block.load();
  });
  Expect e;
  e.u8(0).xf(0x100C, 2).u32(0xFFFFFFFF).u32(0xFFFFFFFF).xf(0x100E, 4);
  for (int i = 0; i < 4; ++i) {
    e.u32(0x00000500);
  }
  EXPECT_EQ(out, e.bytes);
  EXPECT_EQ(block.getMatColorOffset(), 1u);
  EXPECT_EQ(block.getColorChanOffset(), 14u);

  // Specular attenuation drops the diffuse function; attenuation off selects spot.
  block.setColorChan(0, J3DColorChan{0x0380});
  block.setColorChan(1, J3DColorChan{0x0001});
  block.setColorChan(2, J3DColorChan{0x0602});
  block.setColorChan(3, J3DColorChan{0x7800});
  out = gd_bytes([&] { block.diff(0x2); });
  EXPECT_EQ(out, Expect().xf(0x100E, 4).u32(0x0200).u32(0x0602).u32(0x0401).u32(0x7C00).bytes);
}

TEST(J3DColorBlock, PatchRewritesInPlace) {
  J3DColorBlockAmbientOn block;
  alignas(32) static uint8_t buffer[64];
  GDLObj list;
  GDInitGDLObj(&list, buffer, sizeof(buffer));
  __GDCurrentDL = &list;
  block.load();
  EXPECT_EQ(list.writePtr - list.bufStart, 47);
  EXPECT_EQ(buffer[5 + 8 + 5], 50);  // ambient colour 0
  block.setMatColor(1, J3DGXColor(GXColor{1, 2, 3, 4}));
  block.setColorChan(0, J3DColorChan{0x0200});
  block.patch();
  __GDCurrentDL = nullptr;
  EXPECT_EQ(buffer[9], 1);
  EXPECT_EQ(buffer[12], 4);
  EXPECT_EQ(buffer[33], 0x02);  // channel word 0 after the fix: 0x0200
  EXPECT_EQ(buffer[34], 0x00);
  EXPECT_EQ(list.writePtr - list.bufStart, 47);
}

TEST(J3DColorBlock, LightOnDiffOrderAndLightCount) {
  J3DColorBlockLightOn block;
  J3DLightObj light;
  light.mInfo = j3dDefaultLightInfo;
  block.setLight(1, &light);
  const Bytes lightBytes = gd_bytes([&] { light.load(1); });
  Bytes out = gd_bytes([&] { block.diff(0x7 | 0xF0); });
  Expect e;
  e.xf(0x100A, 2).u32(0x32323232).u32(0x32323232).xf(0x100C, 2).u32(0xFFFFFFFF).u32(0xFFFFFFFF);
  e.xf(0x100E, 4).u32(0x500).u32(0x500).u32(0x500).u32(0x500);
  e.bytes.insert(e.bytes.end(), lightBytes.begin(), lightBytes.end());
  EXPECT_EQ(out, e.bytes);
  // Fifteen lights asked: the eight the block holds are reloaded.
  EXPECT_EQ(gd_bytes([&] { block.diffLightObj(15); }), lightBytes);
  EXPECT_TRUE(gd_bytes([&] { block.diffLightObj(1); }).empty());

  out = gd_bytes([&] { block.load(); });
  EXPECT_EQ(out.size(), 47u + 72u);
}

TEST(J3DColorBlock, ResetCopiesColoursAndChannelsNotCullMode) {
  J3DColorBlockAmbientOn source;
  source.setColorChanNum(static_cast<u8>(1));
  source.setMatColor(0, J3DGXColor(GXColor{9, 9, 9, 9}));
  source.setAmbColor(1, J3DGXColor(GXColor{7, 7, 7, 7}));
  source.setColorChan(3, J3DColorChan{0x0001});
  source.setCullMode(static_cast<u8>(1));
  J3DColorBlockAmbientOn block;
  block.setCullMode(static_cast<u8>(2));
  block.reset(&source);
  EXPECT_EQ(block.getColorChanNum(), 1);
  EXPECT_EQ(block.getMatColor(0)->r, 9);
  EXPECT_EQ(block.getAmbColor(1)->g, 7);
  EXPECT_EQ(block.getColorChan(3)->mColorChanID, 1);
  EXPECT_EQ(block.getCullMode(), 2);
}

// --- Texture-generation blocks ---------------------------------------------------------------------

J3DTexMtx make_tex_mtx(u8 kind) {
  J3DTexMtxInfo info = j3dDefaultTexMtxInfo;
  info.mInfo = kind;
  info.mSRT.mTranslationX = 0.5f;
  return J3DTexMtx(info);
}

TEST_F(J3DMatBlockTest, TexGenLoadSkipsIdentityGeneratorsAndDiffNeedsMatrixBits) {
  j3dSys.offFlag(J3DSysFlag_PostTexMtx);
  J3DTexGenBlockBasic block;
  J3DTexMtx first = make_tex_mtx(1);
  J3DTexMtx second = make_tex_mtx(1);
  block.setTexMtx(0, &first);
  block.setTexMtx(5, &second);
  J3DTexCoord coord;
  coord.mTexGenMtx = 30;
  block.setTexCoord(5, &coord);
  block.setTexGenNum(static_cast<u32>(6));
  const Bytes secondBytes = gd_bytes([&] { second.load(5); });
  const Bytes firstBytes = gd_bytes([&] { first.load(0); });
  const Bytes gens = gd_bytes([&] { loadTexCoordGens(6, block.getTexCoord(0)); });

  Bytes expected = secondBytes;
  expected.insert(expected.end(), gens.begin(), gens.end());
  EXPECT_EQ(gd_bytes([&] { block.load(); }), expected);

  EXPECT_TRUE(gd_bytes([&] { block.diff(0x1000); }).empty());
  expected = firstBytes;
  expected.insert(expected.end(), secondBytes.begin(), secondBytes.end());
  EXPECT_EQ(gd_bytes([&] { block.diff(0x100); }), expected);
  expected.insert(expected.end(), gens.begin(), gens.end());
  EXPECT_EQ(gd_bytes([&] { block.diff(0x1100); }), expected);

  // Block4 writes the first four slots only.
  J3DTexGenBlock4 small;
  small.setTexMtx(5, &second);
  small.setTexCoord(5, &coord);
  EXPECT_TRUE(gd_bytes([&] { small.load(); }).empty());
}

TEST_F(J3DMatBlockTest, TexGenResetReportsMissingMatrices) {
  J3DTexGenBlockBasic source;
  J3DTexMtx a = make_tex_mtx(4);
  J3DTexMtx b = make_tex_mtx(7);
  a.mMtx[0][3] = 3.0f;
  source.setTexMtx(0, &a);
  source.setTexMtx(2, &b);
  J3DTexCoord coord;
  coord.mTexGenSrc = 9;
  coord.mTexMtxReg = 0;
  source.setTexCoord(2, &coord);
  source.setTexGenNum(static_cast<u32>(3));
  J3DNBTScale scale;
  scale.mbHasScale = 1;
  source.setNBTScale(scale);

  J3DTexGenBlockBasic block;
  J3DTexMtx own;
  block.setTexMtx(0, &own);
  block.reset(&source);
  EXPECT_EQ(block.getTexGenNum(), 3u);
  EXPECT_EQ(block.getTexCoord(2)->mTexGenSrc, 9);
  EXPECT_EQ(block.getTexCoord(2)->mTexMtxReg, 60);  // the first four bytes only
  EXPECT_EQ(own.getTexMtxInfo().mInfo, 4);
  EXPECT_EQ(own.mMtx[0][3], 3.0f);
  EXPECT_EQ(block.getTexMtx(2), nullptr);
  EXPECT_EQ(block.getNBTScale()->mbHasScale, 1);
}

void expect_mtx(const Mtx actual, const Mtx expected) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(actual[r][c], expected[r][c], 1e-5f) << r << "," << c;
    }
  }
}

TEST_F(J3DMatBlockTest, TexGenCalcPicksTheArgumentByKindAndSkinFlags) {
  Mtx view;
  C_MTXTrans(view, 0, 0, -10);
  j3dSys.setViewMtx(view);
  Mtx model;
  C_MTXTrans(model, 1, 2, 3);
  J3DTexGenBlockBasic block;
  J3DTexMtx mtx = make_tex_mtx(3);
  block.setTexMtx(0, &mtx);
  J3DTexCoord coord;
  coord.mTexGenMtx = 33;
  block.setTexCoord(0, &coord);

  J3DTexMtx reference = make_tex_mtx(3);
  Mtx viewModel;
  C_MTXConcat(view, model, viewModel);
  j3dSys.offFlag(J3DSysFlag_SkinPosCpu);
  block.calc(model);
  reference.calc(viewModel);
  expect_mtx(mtx.mMtx, reference.mMtx);
  EXPECT_EQ(block.getTexCoord(0)->mTexMtxReg, 33);

  j3dSys.onFlag(J3DSysFlag_SkinPosCpu);
  block.calc(model);
  reference.calc(view);
  expect_mtx(mtx.mMtx, reference.mMtx);

  // Without the view matrix, kind 3 uses the identity.
  block.calcWithoutViewMtx(model);
  reference.calc(j3dDefaultMtx);
  expect_mtx(mtx.mMtx, reference.mMtx);

  // Kind 1 in post mode: the SRT part alone, through register 30.
  J3DTexMtx post = make_tex_mtx(1);
  block.setTexMtx(0, &post);
  block.calcPostTexMtx(model);
  reference.setTexMtxInfo(post.getTexMtxInfo());
  reference.calcPostTexMtx(j3dDefaultMtx);
  expect_mtx(post.mMtx, reference.mMtx);
  EXPECT_EQ(block.getTexCoord(0)->mTexMtxReg, 30);
  // Kind 1 with normals skinned on the CPU uses the view without translation.
  j3dSys.onFlag(J3DSysFlag_SkinNrmCpu);
  block.calc(model);
  Mtx rotation;
  C_MTXCopy(view, rotation);
  rotation[2][3] = 0.0f;
  reference.calc(rotation);
  expect_mtx(post.mMtx, reference.mMtx);
}

// --- TEV blocks ------------------------------------------------------------------------------------

ResTIMG make_header(uint16_t width, uint16_t height, uint8_t palette) {
  ResTIMG res{};
  res.format = palette == 1 ? 9 : 1;
  res.widthBE[1] = static_cast<uint8_t>(width);
  res.heightBE[1] = static_cast<uint8_t>(height);
  res.indexTexture = palette;
  res.numColorsBE[1] = 16;
  res.minFilter = 1;
  res.magFilter = 1;
  return res;
}

// Stage and indirect-stage bytes of stage `i` as the block holds them.
void stage_bytes(Expect& e, const J3DTevStage& stage, u32 i, const J3DIndTevStage* ind) {
  e.u8(0x61);
  for (int b = 0; b < 4; ++b) e.u8(stage.mData[b]);
  e.u8(0x61);
  for (int b = 4; b < 8; ++b) e.u8(stage.mData[b]);
  if (ind != nullptr) {
    e.u8(0x61).u8((0x10 + i) | (ind->mInfo >> 24)).u8(ind->mInfo >> 16).u8(ind->mInfo >> 8).u8(ind->mInfo);
  }
}

TEST_F(J3DMatBlockTest, Block4WithThreeStagesWritesTwoOrderPairs) {
  ResTIMG headers[2] = {make_header(16, 16, 0), make_header(8, 8, 0)};
  J3DTexture table(2, headers);
  j3dSys.setTexture(&table);
  J3DTevBlock4 block;
  u8 three = 3;
  block.setTevStageNum(three);
  block.setTexNo(1, static_cast<u16>(1));  // slot 0 stays 0xFFFF
  for (u32 i = 0; i < 4; ++i) {
    J3DTevOrder order;
    order.mTexCoord = static_cast<u8>(i + 8);  // the pair orders mask to three bits
    order.mTexMap = static_cast<u8>(i);
    order.mColorChan = 4;
    block.setTevOrder(i, order);
  }
  block.setIndTevStage(2, J3DIndTevStage{0x00123456});
  block.setTevKColorSel(2, static_cast<u8>(0x15));
  block.setTevSwapModeTable(0, J3DTevSwapModeTable{0xE4});

  const Bytes out = gd_bytes([&] { block.load(); }, 1024);
  const u16 one = 1;
  Bytes expected = gd_bytes([&] {
    loadTexNo(1, one);
    auto scale = [](u32 coord, u32 map) {
      const J3DTexCoordScaleInfo& s = J3DSys::sTexCoordScaleTable[map];
      J3DGDSetTexCoordScale2(coord, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
    };
    J3DGDSetTevOrder(0, 8, 0, 4, 9, 1, 4);
    scale(0, 0);
    scale(1, 1);
    J3DGDSetTevOrder(2, 10, 2, 4, 11, 3, 4);
    scale(2, 2);
    scale(3, 3);
    for (u32 i = 0; i < 3; ++i) J3DGDSetTevColorS10(i + 1, j3dDefaultTevColor);
    for (u32 i = 0; i < 4; ++i) J3DGDSetTevKColor(i, j3dDefaultTevKColor);
  }, 1024);
  Expect e;
  e.bytes = expected;
  for (u32 i = 0; i < 3; ++i) {
    stage_bytes(e, *block.getTevStage(i), i, block.getIndTevStage(i));
  }
  // Konst selects of stages 0-1 in even registers and 2-3 in odd ones; swap table 0 is 0xE4.
  for (u32 n = 0; n < 8; ++n) {
    const u32 table = n < 2 ? 0xE4 : 0x1B;
    const u32 s0 = (n & 1) == 0 ? table >> 6 : (table >> 2) & 3;
    const u32 s1 = (n & 1) == 0 ? (table >> 4) & 3 : table & 3;
    const u32 k = (n & 1) == 0 ? 0x0C : 0x15;
    e.bp(0xF6 + n, s0 | s1 << 2 | k << 4 | 0x1C << 9 | 0x0C << 14 | 0x1C << 19);
  }
  EXPECT_EQ(out, e.bytes);
  EXPECT_EQ(block.getTexNoOffset(), 0u);
  EXPECT_EQ(block.getTevRegOffset(), 15u + 2 * 15 * 2 + 2 * 5);
}

TEST_F(J3DMatBlockTest, Block1AndBlock2Orders) {
  J3DTevBlock1 one;
  J3DTevOrder order;
  order.mTexCoord = 9;
  order.mTexMap = 1;
  order.mColorChan = 4;
  one.setTevOrder(0, order);
  const Bytes out = gd_bytes([&] { one.load(); });
  const Bytes expected = gd_bytes([&] {
    J3DGDSetTevOrder(0, 9, 1, 4, 0xFF, 0xFF, 0xFF);
    const J3DTexCoordScaleInfo& s = J3DSys::sTexCoordScaleTable[1];
    J3DGDSetTexCoordScale2(9, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
  });
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(out.size(), expected.size() + 15);  // one stage with its indirect command

  J3DTevBlock2 two;
  two.setTevOrder(0, order);
  two.setTevOrder(1, order);
  const Bytes twoOut = gd_bytes([&] { two.diff(0x04000000); });
  const Bytes twoExpected = gd_bytes([&] {
    const J3DTexCoordScaleInfo& s = J3DSys::sTexCoordScaleTable[1];
    J3DGDSetTexCoordScale2(9, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
    J3DGDSetTexCoordScale2(1, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
  });
  EXPECT_EQ(twoOut, twoExpected);
}

TEST_F(J3DMatBlockTest, TevDiffBits) {
  J3DTevBlock2 block;
  u8 two = 2;
  block.setTevStageNum(two);
  block.setIndTevStage(1, J3DIndTevStage{0x00ABCDEF});
  EXPECT_TRUE(gd_bytes([&] { block.diff(0x08000000); }).empty());

  Expect stages;
  stage_bytes(stages, *block.getTevStage(0), 0, nullptr);
  stage_bytes(stages, *block.getTevStage(1), 1, nullptr);
  EXPECT_EQ(gd_bytes([&] { block.diff(0x00100000); }), stages.bytes);
  Expect withIndirect = stages;
  withIndirect.u8(0x61).u8(0x10).u8(0).u8(0).u8(0).u8(0x61).u8(0x11).u8(0xAB).u8(0xCD).u8(0xEF);
  EXPECT_EQ(gd_bytes([&] { block.diff(0x08100000); }), withIndirect.bytes);

  const Bytes colours = gd_bytes([&] {
    for (u32 i = 0; i < 3; ++i) J3DGDSetTevColorS10(i + 1, j3dDefaultTevColor);
    for (u32 i = 0; i < 4; ++i) J3DGDSetTevKColor(i, j3dDefaultTevKColor);
  });
  EXPECT_EQ(gd_bytes([&] { block.diff(0x01000000); }), colours);
  // No texture numbers: the texture bits write nothing.
  EXPECT_TRUE(gd_bytes([&] { block.diff(0x000F0000); }).empty());
}

TEST_F(J3DMatBlockTest, CreateAndResetCopyThroughGetters) {
  J3DTevBlock16 source;
  u8 five = 5;
  source.setTevStageNum(five);
  source.setTexNo(7, static_cast<u16>(3));
  source.setTevKAlphaSel(15, static_cast<u8>(0x11));
  source.setTevColor(3, J3DGXColorS10(GXColorS10{1, 2, 3, 4}));
  J3DTevStage stage;
  stage.mData[3] = 0x77;
  source.setTevStage(9, stage);
  J3DTevBlock16 block;
  block.reset(&source);
  EXPECT_EQ(block.getTevStageNum(), 5);
  EXPECT_EQ(block.getTexNo(7), 3);
  EXPECT_EQ(block.getTevKAlphaSel(15), 0x11);
  EXPECT_EQ(block.getTevColor(3)->a, 4);
  EXPECT_EQ(block.getTevStage(9)->mData[3], 0x77);
  EXPECT_EQ(block.getTevStage(9)->mData[0], 0xC0 + 18);

  J3DTevBlockPatched patched;
  J3DTevOrder order;
  order.mTexMap = 3;
  J3DTevBlockPatched withOrder;
  withOrder.setTevOrder(0, order);
  withOrder.setTevStageNum(five);
  withOrder.setTevKColorSel(1, static_cast<u8>(2));
  withOrder.setTexNo(6, static_cast<u16>(4));
  patched.reset(&withOrder);
  EXPECT_EQ(patched.getTevOrder(0)->mTexMap, 0xFF);  // orders and konst selects are not copied
  EXPECT_EQ(patched.getTevKColorSel(1), 0x0C);
  EXPECT_EQ(patched.getTevStageNum(), 5);
  EXPECT_EQ(patched.getTexNo(6), 4);
}

// A prebuilt list: per texture an image-address command carrying the texture number, then the rest of
// its group as the file has it.
TEST_F(J3DMatBlockTest, IndexToPtrKeepsMultiTextureListsAligned) {
  ResTIMG headers[2] = {make_header(16, 16, 0), make_header(8, 8, 0)};
  J3DTexture table(2, headers);
  j3dSys.setTexture(&table);
  const u16 zero = 0;
  const u16 one = 1;
  const Bytes group0 = gd_bytes([&] { loadTexNo(0, zero); });
  const Bytes group1 = gd_bytes([&] { loadTexNo(1, one); });

  alignas(32) static uint8_t list[128];
  std::memset(list, 0, sizeof(list));
  Expect file;
  file.u8(0).u8(0);  // the texture commands start at offset 2
  file.bp(0x94, 1);
  file.bytes.insert(file.bytes.end(), group0.size(), 0xEE);
  file.bp(0x95, 0);
  file.bytes.insert(file.bytes.end(), group1.size(), 0xEE);
  file.bp(0x28, 0x123);  // the order command that follows
  std::memcpy(list, file.bytes.data(), file.bytes.size());

  J3DTevBlock2 block;
  block.setTexNoOffset(2);
  GDLObj dl;
  GDInitGDLObj(&dl, list, sizeof(list));
  __GDCurrentDL = &dl;
  block.indexToPtr();
  __GDCurrentDL = nullptr;

  const Bytes first = gd_bytes([&] { loadTexNo(0, one); });
  const Bytes second = gd_bytes([&] { loadTexNo(1, zero); });
  Expect converted;
  converted.u8(0).u8(0);
  converted.bytes.insert(converted.bytes.end(), first.begin(), first.end());
  converted.bytes.insert(converted.bytes.end(), 5, 0);
  converted.bytes.insert(converted.bytes.end(), second.begin(), second.end());
  converted.bytes.insert(converted.bytes.end(), 5, 0);
  converted.bp(0x28, 0x123);
  EXPECT_EQ(Bytes(list, list + converted.bytes.size()), converted.bytes);
}

TEST_F(J3DMatBlockTest, IndexToPtrStopsAtUnknownTexturesAndTheListEnd) {
  ResTIMG headers[1] = {make_header(16, 16, 0)};
  J3DTexture table(1, headers);
  j3dSys.setTexture(&table);
  alignas(32) static uint8_t list[64];
  std::memset(list, 0, sizeof(list));
  const Bytes unknown = Expect().bp(0x94, 5).bytes;
  std::memcpy(list, unknown.data(), unknown.size());
  J3DTevBlock4 block;
  GDLObj dl;
  GDInitGDLObj(&dl, list, sizeof(list));
  __GDCurrentDL = &dl;
  block.indexToPtr();
  EXPECT_EQ(Bytes(list, list + 5), unknown);

  // A group that would run past the end of the list is left as it is.
  const Bytes known = Expect().bp(0x94, 0).bytes;
  std::memcpy(list, known.data(), known.size());
  GDInitGDLObj(&dl, list, 12);
  block.indexToPtr();
  __GDCurrentDL = nullptr;
  EXPECT_EQ(Bytes(list, list + 5), known);
}

// --- Indirect and pixel-engine blocks --------------------------------------------------------------

TEST_F(J3DMatBlockTest, IndirectBlockLoadsThreeMatricesAtMost) {
  J3DIndBlockFull block;
  block.setIndTexStageNum(4);
  J3DIndTexCoordScale scale{1, 2, {0, 0}};
  block.setIndTexCoordScale(3, scale);
  const Bytes out = gd_bytes([&] { block.load(); });
  const Bytes expected = gd_bytes([&] {
    for (u32 i = 0; i < 3; ++i) J3DGDSetIndTexMtx(i + 1, j3dDefaultIndTexMtxInfo.mOffsetMtx, 1);
    J3DGDSetIndTexCoordScale(0, 0, 0, 0, 0);
    J3DGDSetIndTexCoordScale(2, 0, 0, 1, 2);
    const J3DTexCoordScaleInfo& s = J3DSys::sTexCoordScaleTable[7];
    for (int i = 0; i < 4; ++i) J3DGDSetTexCoordScale2(0xFF, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
    J3DGDSetIndTexOrder(4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
  });
  EXPECT_EQ(out, expected);
  EXPECT_LE(out.size(), block.countDLSize());

  EXPECT_TRUE(gd_bytes([&] { block.diff(0x00F00000); }).empty());
  const Bytes diff = gd_bytes([&] {
    J3DGDSetIndTexMtx(1, j3dDefaultIndTexMtxInfo.mOffsetMtx, 1);
    J3DGDSetIndTexCoordScale(0, 0, 0, 0, 0);
    const J3DTexCoordScaleInfo& s = J3DSys::sTexCoordScaleTable[7];
    J3DGDSetTexCoordScale2(0xFF, s.mScaleS, s.mBiasS == 1, 0, s.mScaleT, s.mBiasT == 1, 0);
    J3DGDSetIndTexOrder(4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
  });
  EXPECT_EQ(gd_bytes([&] { block.diff(0x08000000); }), diff);
}

TEST(J3DPEBlock, FixedKindsWriteTheirTable) {
  struct Case {
    std::unique_ptr<J3DPEBlock> block;
    u32 alpha, blend, depth, pixel;
  };
  Case cases[] = {{std::make_unique<J3DPEBlockOpa>(), 0x3F0000, 0x003100, 0x000017, 0x000040},
                  {std::make_unique<J3DPEBlockTexEdge>(), 0x1EFF80, 0x003100, 0x000017, 0x000000},
                  {std::make_unique<J3DPEBlockXlu>(), 0x3F0000, 0x0034A1, 0x000007, 0x000040}};
  for (Case& c : cases) {
    EXPECT_EQ(gd_bytes([&] { c.block->load(); }), Expect()
                                                      .bp(0xF3, c.alpha)
                                                      .bp(0xFE, 0x00FFE3)
                                                      .bp(0x41, c.blend)
                                                      .bp(0x40, c.depth)
                                                      .bp(0xFE, 0x000040)
                                                      .bp(0x43, c.pixel)
                                                      .bytes);
    EXPECT_TRUE(gd_bytes([&] { c.block->diff(0xFFFFFFFF); }).empty());
    EXPECT_EQ(c.block->getFog(), nullptr);
    EXPECT_EQ(c.block->getPolygonOffset(), nullptr);
  }
}

TEST(J3DPEBlock, FogOffPacksItsValues) {
  J3DPEBlockFogOff block;
  // Defaults: alpha compare without a table entry, depth mode id outside the table.
  EXPECT_EQ(gd_bytes([&] { block.load(); }), Expect()
                                                 .bp(0xF3, 0x7F0000)
                                                 .bp(0xFE, 0x00FFE7)
                                                 .bp(0x41, 1 | 1 << 2 | 5 << 5 | 4 << 8 | 5 << 12)
                                                 .bp(0x40, 1 | 3 << 1 | 1 << 4)
                                                 .bp(0xFE, 0x000040)
                                                 .bp(0x43, 0xFF << 6)
                                                 .bytes);
  J3DAlphaComp comp{static_cast<u16>(4 * 32 + 1 * 8 + 6), 0x10, 0x20};
  block.setAlphaComp(comp);
  J3DBlend blend(J3DBlendInfo{3, 1, 2, 7});
  block.setBlend(blend);
  block.setZMode(J3DZMode{static_cast<u16>(0 * 16 + 7 * 2 + 0)});
  u8 zero = 0;
  block.setDither(zero);
  block.setZCompLoc(static_cast<u8>(1));
  EXPECT_EQ(gd_bytes([&] { block.load(); }), Expect()
                                                 .bp(0xF3, 0x10 | 0x20 << 8 | 4 << 16 | 6 << 19 | 1 << 22)
                                                 .bp(0xFE, 0x00FFE7)
                                                 .bp(0x41, 1 | 2 << 5 | 1 << 8 | 1 << 11 | 7 << 12)
                                                 .bp(0x40, 7 << 1)
                                                 .bp(0xFE, 0x000040)
                                                 .bp(0x43, 1 << 6)
                                                 .bytes);
  EXPECT_EQ(gd_bytes([&] { block.diff(0x20000000); }), Expect()
                                                           .bp(0xFE, 0x00FFE7)
                                                           .bp(0x41, 1 | 2 << 5 | 1 << 8 | 1 << 11 | 7 << 12)
                                                           .bp(0x40, 7 << 1)
                                                           .bytes);
  EXPECT_TRUE(gd_bytes([&] { block.diff(0x10000000); }).empty());
}

TEST(J3DPEBlock, FullRecordsItsFogAndPatchesIt) {
  J3DPEBlockFull block;
  alignas(32) static uint8_t buffer[128];
  GDLObj list;
  GDInitGDLObj(&list, buffer, sizeof(buffer));
  __GDCurrentDL = &list;
  J3DGDWrite_u8(0);
  J3DGDWrite_u8(0);
  block.load();
  const long size = list.writePtr - list.bufStart;
  EXPECT_EQ(block.getFogOffset(), 2u);
  J3DFog fog = *block.getFog();
  fog.mColor = {1, 2, 3, 4};
  block.setFog(fog);
  block.patch();
  __GDCurrentDL = nullptr;
  const Bytes fogBytes = gd_bytes([&] {
    J3DGDSetFog(fog.mType, fog.mStartZ, fog.mEndZ, fog.mNearZ, fog.mFarZ, fog.mColor);
    GXFogAdjTable table;
    std::memcpy(table.r, fog.mAdjTable, sizeof(table.r));
    J3DGDSetFogRangeAdj(0, fog.mCenter, &table);
  });
  EXPECT_EQ(Bytes(buffer + 2, buffer + 2 + fogBytes.size()), fogBytes);
  EXPECT_LE(size - 2, 85);
  EXPECT_EQ(gd_bytes([&] { block.diff(0x10000000); }), fogBytes);
}

TEST(J3DPEBlock, ResetCopiesOnlyBetweenFogKinds) {
  J3DPEBlockFull full;
  J3DAlphaComp comp{3, 1, 2};
  full.setAlphaComp(comp);
  J3DFog fog = *full.getFog();
  fog.mType = 5;
  full.setFog(fog);
  J3DPEBlockFogOff fogOff;
  fogOff.reset(&full);
  EXPECT_EQ(fogOff.getAlphaComp()->mID, 3);
  J3DPEBlockOpa opa;
  J3DPEBlockFogOff untouched;
  untouched.reset(&opa);
  EXPECT_EQ(untouched.getAlphaComp()->mID, 0xFFFF);
  J3DPEBlockFull copy;
  copy.reset(&full);
  EXPECT_EQ(copy.getFog()->mType, 5);
  EXPECT_EQ(copy.getAlphaComp()->mRef1, 2);
}

}  // namespace
}  // namespace j3d_mat_block_tests
