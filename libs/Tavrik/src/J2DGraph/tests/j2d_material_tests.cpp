#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DMaterialFactory.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DWindow.h"
#include "JKernel/JKRExpHeap.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTNameTab.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "testing/heap_arena.hpp"
#include "testing/j2d_material_block.hpp"
#include "testing/layout_file.hpp"

namespace j2d_material_tests {
namespace {

using testing_support::LayoutFile;
using testing_support::MaterialBlock;
using Bytes = std::vector<u8>;
using Record = MaterialBlock::Record;

// A 4 x 4 image; with `colors`, an index image with its palette after the texels.
struct Image {
  alignas(32) std::array<u8, 32 + 64 + 2 * 512> bytes{};
  explicit Image(u16 colors = 0) {
    u8* h = bytes.data();
    h[0] = colors != 0 ? GX_TF_C8 : GX_TF_RGBA8;
    h[3] = 4;
    h[5] = 4;
    if (colors != 0) {
      h[8] = 1;
      h[9] = GX_TL_RGB565;
      h[10] = static_cast<u8>(colors >> 8);
      h[11] = static_cast<u8>(colors);
      h[15] = 96;
    }
    h[31] = 32;
  }
  const ResTIMG* get() const { return reinterpret_cast<const ResTIMG*>(bytes.data()); }
};

template <typename F>
Bytes recorded(F&& body) {
  alignas(32) static std::array<u8, 16384> list;
  GXBeginDisplayList(list.data(), list.size());
  body();
  const u32 size = GXEndDisplayList();
  return Bytes(list.begin(), list.begin() + size);
}

class J2DMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static u8 fifo[64];
    GXInit(fifo, sizeof(fifo));
  }
  void TearDown() override {
    delete J2DScreen::mDataManage;
    J2DScreen::mDataManage = nullptr;
  }

  // Builds material `index` of `block` into `out`.
  static void build(const MaterialBlock& block, J2DMaterial& out, int index = 0, u32 flags = 0,
                    J2DResReference* textures = nullptr) {
    const Bytes bytes = block.build();
    J2DMaterialFactory(bytes.data(), static_cast<u32>(bytes.size())).create(&out, index, flags, textures, nullptr,
                                                                              nullptr);
  }

  // A texture list of kind-2 names whose images are registered with the screen's data registry.
  J2DResReference* textures(const std::vector<std::string>& names, const std::vector<const Image*>& images) {
    J2DScreen::mDataManage = new J2DDataManage();
    names_ = names;  // the registry keeps the name pointers
    std::vector<std::pair<uint8_t, std::string>> entries;
    for (size_t i = 0; i < names_.size(); ++i) {
      entries.emplace_back(2, names_[i]);
      J2DScreen::mDataManage->add(const_cast<ResTIMG*>(images[i]->get()), names_[i].c_str());
    }
    const Bytes body = LayoutFile::reference_list(entries);
    refs_.reset(new J2DResReference(body.data() + 8, static_cast<u32>(body.size() - 8)));
    return refs_.get();
  }

  std::unique_ptr<J2DResReference> refs_;
  std::vector<std::string> names_;
};

TEST_F(J2DMaterialTest, BlockKindFollowsTexturesStagesAndLoadFlags) {
  Image image;
  struct Case {
    int textures;
    u8 stageCount;
    u32 flags;
    u32 tevType;
    u32 indType;
  };
  const Case cases[] = {
      {0, 1, 0, 0x54564231, 0x49424C4E},
      {3, 1, 0, 0x54564234, 0x49424C4E},         // capacity from the texture count
      {0, 1, 0x80000, 0x54564238, 0x49424C4E},   // stage field 8
      {0, 1, 0x20000, 0x54564232, 0x49424C4E},   // stage field 2
      {0, 1, 0x1100000, 0x54563136, 0x49424C46}, // stage field 16 with a full indirect block
      {0, 1, 0x1000000, 0x54564231, 0x49424C4E}, // the indirect bit alone asks for nothing
      {0, 5, 0, 0x54564238, 0x49424C4E},
      {0, 9, 0, 0x54563136, 0x49424C4E},
      {0, 2, 0x1F0000, 0x54563136, 0x49424C4E},  // a field above 16 stays at 16
  };
  for (const Case& c : cases) {
    MaterialBlock block;
    Record record;
    record.u8at(4, static_cast<u8>(block.add(MaterialBlock::kTevStageNum, {c.stageCount})));
    for (int i = 0; i < c.textures; ++i) {
      record.u16at(56 + 2 * i, block.add(MaterialBlock::kTexNo, MaterialBlock::u16s({static_cast<u16>(i)})));
    }
    block.material(record, "m");
    J2DResReference* list = textures({"a", "b", "c"}, {&image, &image, &image});
    J2DMaterial material;
    build(block, material, 0, c.flags, list);
    ASSERT_NE(material.getTevBlock(), nullptr);
    EXPECT_EQ(material.getTevBlock()->getType(), c.tevType) << c.flags << " " << int(c.stageCount);
    EXPECT_EQ(material.getIndBlock()->getType(), c.indType) << c.flags;
    for (int i = 0; i < c.textures; ++i) {
      ASSERT_NE(material.getTevBlock()->getTexture(i), nullptr);
      EXPECT_EQ(material.getTevBlock()->getTexture(i)->getTexInfo(), image.get());
      EXPECT_EQ(material.getTevBlock()->getTexNo(i), i);
    }
    TearDown();
  }
}

TEST_F(J2DMaterialTest, FullIndirectBlockReadsTheRecordOrKeepsItsDefaults) {
  for (bool withData : {false, true}) {
    MaterialBlock block;
    block.material(Record(), "m");
    if (withData) {
      MaterialBlock::IndRecord ind;
      ind.bytes[0] = 1;
      ind.bytes[1] = 2;
      ind.bytes[4] = 3;     // order 0: coordinate 3
      ind.bytes[5] = 4;     // map 4
      const Bytes m = MaterialBlock::f32s({1, 2, 3, 4, 5, 6});
      std::copy(m.begin(), m.end(), ind.bytes.begin() + 12);
      ind.bytes[12 + 24] = 0xFE;
      ind.bytes[96] = 2;
      ind.bytes[104 + 0] = 1;  // indirect TEV stage 0: stage 1, matrix 2, alpha selection 3
      ind.bytes[104 + 3] = 2;
      ind.bytes[104 + 8] = 3;
      block.indirect({ind});
    }
    J2DMaterial material;
    build(block, material, 0, 0x1100000);
    auto* ind = static_cast<J2DIndBlockFull*>(material.getIndBlock());
    ASSERT_EQ(ind->getType(), 0x49424C46u);
    if (!withData) {
      EXPECT_EQ(ind->getIndTexStageNum(), 0);
      EXPECT_EQ(ind->getIndTexMtx(0)->mInfo.mMtx[0][0], 0.5f);
      EXPECT_EQ(ind->getIndTexMtx(0)->mInfo.mScaleExp, 1);
      continue;
    }
    EXPECT_EQ(ind->getIndTexStageNum(), 2);
    EXPECT_EQ(ind->getIndTexOrder(0)->mInfo.mTexCoord, 3);
    EXPECT_EQ(ind->getIndTexOrder(0)->mInfo.mTexMap, 4);
    EXPECT_EQ(ind->getIndTexMtx(0)->mInfo.mMtx[1][2], 6.0f);
    EXPECT_EQ(ind->getIndTexMtx(0)->mInfo.mScaleExp, -2);
    EXPECT_EQ(ind->getIndTexCoordScale(0)->mInfo.mScaleS, 2);
    const J2DIndTevStage* stage = material.getTevBlock()->getIndTevStage(0);
    EXPECT_EQ(stage->getIndStage(), 1);
    EXPECT_EQ(stage->getMtxSel(), 2);
    EXPECT_EQ(stage->getAlphaSel(), 3);
    EXPECT_EQ(stage->mFlags, 1u | 2u << 16 | 3u << 22);
  }
}

TEST_F(J2DMaterialTest, IndirectRecordsJustPastTheNameTableAreAbsent) {
  for (u32 distance : {4u, 5u}) {
    MaterialBlock block;
    block.material(Record(), "m");
    block.indirect_offset_after_names(distance);
    const Bytes bytes = block.build();
    EXPECT_EQ(J2DMaterialFactory(bytes.data(), static_cast<u32>(bytes.size())).hasIndData(), distance == 5);
  }
}

TEST_F(J2DMaterialTest, IndirectStageCountIsKeptToTheThreeMatrices) {
  MaterialBlock block;
  block.material(Record(), "m");
  MaterialBlock::IndRecord ind;
  ind.bytes[0] = 1;
  ind.bytes[1] = 4;
  block.indirect({ind});
  J2DMaterial material;
  build(block, material, 0, 0x1100000);
  EXPECT_EQ(material.getIndBlock()->getIndTexStageNum(), 3);
}

TEST_F(J2DMaterialTest, TevColoursWithoutEntryAreZeroWhileAFreshBlockHolds255) {
  MaterialBlock block;
  Record record;
  record.u16at(146 + 2, block.add(MaterialBlock::kTevColor, MaterialBlock::u16s({0xFF80, 2, 3, 4})));
  block.material(record, "m");
  J2DMaterial material;
  build(block, material);
  const J2DGXColorS10* none = material.getTevBlock()->getTevColor(0);
  EXPECT_EQ(none->r, 0);
  EXPECT_EQ(none->a, 0);
  EXPECT_EQ(material.getTevBlock()->getTevColor(1)->r, -128);
  EXPECT_EQ(material.getTevBlock()->getTevColor(1)->a, 4);
  J2DTevBlock4 fresh;
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(fresh.getTevColor(i)->r, 255);
    EXPECT_EQ(fresh.getTevColor(i)->a, 255);
  }
}

TEST_F(J2DMaterialTest, NoneEntriesTakeTheirDefaults) {
  MaterialBlock block;
  block.material(Record(), "m");
  J2DMaterial material;
  build(block, material);
  for (u32 i = 0; i < 8; ++i) {
    const J2DTexCoordInfo& info = material.getTexGenBlock()->getTexCoord(i)->mInfo;
    EXPECT_EQ(info.mTexGenType, 1);
    EXPECT_EQ(info.mTexGenSrc, 4) << i;  // texture coordinate 0 for every slot
    EXPECT_EQ(info.mTexGenMtx, 60);
    EXPECT_EQ(material.getTexGenBlock()->getTexMtx(i), nullptr);
  }
  EXPECT_EQ(material.getColorBlock()->getCullMode(), 0xFF);
  EXPECT_EQ(material.getColorBlock()->getColorChanNum(), 0);
  EXPECT_EQ(material.getColorBlock()->getMatColor(0)->r, 255);
  EXPECT_EQ(material.getColorBlock()->getColorChan(0)->mColorChan, 3);
  EXPECT_EQ(material.getPEBlock()->getAlphaComp()->mAlphaCmp, 0xE7);
  EXPECT_EQ(material.getPEBlock()->getBlend()->mInfo.mSrcFactor, 4);
  EXPECT_EQ(material.getTevBlock()->getTevSwapModeTable(0), 0x1B);
  EXPECT_EQ(material.getTevBlock()->getTevOrder(0)->getTexMap(), 0xFF);
  EXPECT_EQ(material.getTevBlock()->getFontNo(), 0xFFFF);
  // A stage count of "none" runs the block's one stage.
  EXPECT_EQ(material.getTevBlock()->getTevStageNum(), 1);
}

TEST_F(J2DMaterialTest, IndicesOutsideTheirTablesTakeTheDefaults) {
  MaterialBlock block;
  Record record;
  record.u16at(8, 5);                            // material colour 5 of a table of one
  record.u8at(4, 7);                             // stage count 7 of no table
  record.u16at(154, 3);                          // TEV stage 3 of no table
  block.add(MaterialBlock::kMatColor, {1, 2, 3, 4});
  block.material(record, "m");
  block.share(0, "n");
  block.set_id(1, 9);                            // a record that does not exist
  J2DMaterial a;
  J2DMaterial b;
  build(block, a, 0);
  build(block, b, 1);
  EXPECT_EQ(a.getColorBlock()->getMatColor(0)->r, 255);
  EXPECT_EQ(a.getTevBlock()->getTevStage(0)->mColorWord, J2DTevStage().mColorWord);
  EXPECT_EQ(b.mMaterialMode, 1u);
  EXPECT_EQ(b.getTevBlock()->getType(), 0x54564231u);
}

TEST_F(J2DMaterialTest, TevStagesPackIntoTheirEnvironmentWords) {
  J2DTevStageInfo info = j2dDefaultTevStageInfo;
  info.mColorA = 1;
  info.mColorB = 2;
  info.mColorC = 3;
  info.mColorD = 4;
  info.mCOp = 1;
  info.mCBias = 2;
  info.mCScale = 3;
  info.mCClamp = 1;
  info.mCReg = 2;
  info.mAOp = 13;  // a comparison: bias 3, operation bits in the subtract and scale fields
  info.mABias = 1;
  info.mAScale = 1;
  info.mAClamp = 0;
  info.mAReg = 3;
  J2DTevStage stage(info);
  EXPECT_EQ(stage.mColorWord, 0x1234u | 2u << 16 | 1u << 18 | 1u << 19 | 3u << 20 | 2u << 22);
  EXPECT_EQ(J2DTevStage::biasOf(stage.mAlphaWord), 3);
  EXPECT_EQ(stage.getAOp(), 13);
  EXPECT_EQ(stage.getCOp(), 1);
  EXPECT_EQ(J2DTevStage::regOf(stage.mAlphaWord), 3);
  // A clamp of 2 spills into the scale field.
  info.mCClamp = 2;
  info.mCScale = 0;
  EXPECT_EQ(J2DTevStage::scaleOf(J2DTevStage(info).mColorWord), 1);
  stage.setTevSwapModeInfo(J2DTevSwapModeInfo{2, 3, {0, 0}});
  EXPECT_EQ(stage.getRasSel(), 2);
  EXPECT_EQ(stage.getTexSel(), 3);
  EXPECT_EQ(J2DCalcTevSwapTable(0, 1, 2, 3), 0x1B);
  EXPECT_EQ(J2DAlphaComp(J2DAlphaCompInfo{7, 0, 0, 7, 0, {}}).mAlphaCmp, 0xE7);
}

TEST_F(J2DMaterialTest, FactorySetsSwapSelectionsAndTables) {
  MaterialBlock block;
  Record record;
  record.u8at(4, static_cast<u8>(block.add(MaterialBlock::kTevStageNum, {2})));
  record.u16at(186 + 2, block.add(MaterialBlock::kTevSwapMode, {1, 2, 0, 0}));
  record.u16at(218 + 6, block.add(MaterialBlock::kTevSwapModeTable, {3, 2, 1, 0}));
  record.u8at(82 + 1, 0x0C).u8at(98 + 1, 0x1C);
  block.material(record, "m");
  J2DMaterial material;
  build(block, material);
  J2DTevBlock* tev = material.getTevBlock();
  EXPECT_EQ(tev->getTevStageNum(), 2);
  EXPECT_EQ(tev->getTevStage(0)->getRasSel(), 0);
  EXPECT_EQ(tev->getTevStage(1)->getRasSel(), 1);
  EXPECT_EQ(tev->getTevStage(1)->getTexSel(), 2);
  EXPECT_EQ(tev->getTevStage(1)->mColorRegId, 0xC2);
  EXPECT_EQ(tev->getTevSwapModeTable(3), 0xE4);
  EXPECT_EQ(tev->getTevKColorSel(0), 0xFF);
  EXPECT_EQ(tev->getTevKColorSel(1), 0x0C);
  EXPECT_EQ(tev->getTevKAlphaSel(1), 0x1C);
}

TEST_F(J2DMaterialTest, UnsetKonstSelectionsReachGxAsZero) {
  J2DTevBlock2 unset;
  J2DTevBlock2 zero;
  unset.setTevStageNum(2);
  zero.setTevStageNum(2);
  zero.setTevKColorSel(0, 0);
  zero.setTevKColorSel(1, 0);
  zero.setTevKAlphaSel(0, 0);
  zero.setTevKAlphaSel(1, 0);
  EXPECT_EQ(recorded([&] { unset.setGX(); }), recorded([&] { zero.setGX(); }));
  zero.setTevKColorSel(1, 0x0C);
  EXPECT_NE(recorded([&] { unset.setGX(); }), recorded([&] { zero.setGX(); }));
}

TEST_F(J2DMaterialTest, TevBlockLoadsItsStagesIntoGx) {
  J2DTevBlock4 block;
  block.setTevStageNum(2);
  J2DTevStageInfo info = j2dDefaultTevStageInfo;
  info.mCOp = 10;  // comparison GX 10
  block.setTevStage(1, J2DTevStage(info));
  block.setTevOrder(0, J2DTevOrder(J2DTevOrderInfo{0, 0, 4, 0}));
  block.setTevColor(3, J2DGXColorS10{-5, 6, 7, 8});
  block.setTevSwapModeTable(2, 0xE4);
  const Bytes got = recorded([&] { block.setGX(); });
  const Bytes want = recorded([&] {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{255, 255, 255, 255});
    GXSetTevColorS10(GX_TEVREG1, GXColorS10{255, 255, 255, 255});
    GXSetTevColorS10(GX_TEVREG2, GXColorS10{255, 255, 255, 255});
    GXSetTevColorS10(GX_TEVPREV, GXColorS10{-5, 6, 7, 8});
    GXSetNumTevStages(2);
    for (u32 i = 0; i < 2; ++i) {
      const auto s = static_cast<GXTevStageID>(i);
      GXSetTevColorIn(s, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
      GXSetTevAlphaIn(s, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
      if (i == 0) {
        GXSetTevColorOp(s, 0, 0, 0, 1, GX_TEVPREV);
      } else {
        GXSetTevColorOp(s, 10, 3, 1, 1, GX_TEVPREV);
      }
      GXSetTevAlphaOp(s, 0, 0, 0, 1, GX_TEVPREV);
      GXSetTevKColorSel(s, 0);
      GXSetTevKAlphaSel(s, 0);
    }
    for (u32 i = 0; i < 4; ++i) {
      GXSetTevKColor(static_cast<GXTevKColorID>(i), GXColor{255, 255, 255, 255});
    }
    GXSetTevSwapMode(GX_TEVSTAGE0, 0, 0);
    GXSetTevSwapMode(GX_TEVSTAGE1, 0, 0);
    GXSetTevSwapModeTable(0, 0, 1, 2, 3);
    GXSetTevSwapModeTable(1, 0, 1, 2, 3);
    GXSetTevSwapModeTable(2, 3, 2, 1, 0);
    GXSetTevSwapModeTable(3, 0, 1, 2, 3);
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, 0, 0, GX_ITM_OFF, 0, 0, 0, 0, 0);
    GXSetTevIndirect(GX_TEVSTAGE1, GX_INDTEXSTAGE0, 0, 0, GX_ITM_OFF, 0, 0, 0, 0, 0);
  });
  EXPECT_EQ(got, want);
}

TEST_F(J2DMaterialTest, OneStageBlockAlwaysReportsOneStage) {
  J2DTevBlock1 block;
  block.setTevStageNum(4);
  EXPECT_EQ(block.getTevStageNum(), 1);
  EXPECT_EQ(block.getMaxStage(), 1);
  J2DTevBlock1 other;
  EXPECT_EQ(recorded([&] { block.setGX(); }), recorded([&] { other.setGX(); }));
}

TEST_F(J2DMaterialTest, InsertingRespectsTheUsedSlots) {
  Image a;
  Image b;
  Image c;
  J2DTevBlock4 block;
  ASSERT_TRUE(block.insertTexture(0, a.get()));
  EXPECT_FALSE(block.insertTexture(2, b.get()));  // above the one used slot
  EXPECT_FALSE(block.insertTexture(4, b.get()));
  EXPECT_FALSE(block.insertTexture(0, static_cast<const ResTIMG*>(nullptr)));
  ASSERT_TRUE(block.insertTexture(1, b.get()));
  block.setTexNo(0, 10);
  block.setTexNo(1, 11);
  block.setUndeleteFlag(0x01);  // slot 1 is kept, slot 0 owned
  JUTTexture* first = block.getTexture(0);
  JUTTexture* second = block.getTexture(1);
  ASSERT_TRUE(block.insertTexture(0, c.get()));
  EXPECT_EQ(block.getTexture(1), first);
  EXPECT_EQ(block.getTexture(2), second);
  EXPECT_EQ(block.getTexNo(0), 0xFFFF);
  EXPECT_EQ(block.getTexNo(1), 10);
  EXPECT_EQ(block.getTexNo(2), 11);
  EXPECT_EQ(block.mTextureOwned, 0x03);  // new slot 0 and the former slot 0; the former slot 1 stays kept
  delete second;                          // the block no longer owns it
  block.setTexture(2, static_cast<JUTTexture*>(nullptr));
}

TEST_F(J2DMaterialTest, InsertingReusesPreparedObjects) {
  Image a;
  J2DTevBlock4 block;
  ASSERT_TRUE(block.prepareTexture(3));
  JUTTexture* prepared[3] = {block.getTexture(0), block.getTexture(1), block.getTexture(2)};
  ASSERT_TRUE(block.insertTexture(0, a.get()));
  EXPECT_EQ(block.getTexture(0), prepared[0]);
  EXPECT_EQ(block.getTexture(1), prepared[1]);
  EXPECT_EQ(block.getTexture(2), prepared[2]);
  EXPECT_EQ(block.getTexture(0)->getTexInfo(), a.get());
  EXPECT_FALSE(block.prepareTexture(5));
  EXPECT_TRUE(block.prepareTexture(0));
  J2DTevBlock1 one;
  EXPECT_FALSE(one.prepareTexture(2));
  ASSERT_NE(one.getTexture(0), nullptr);
  EXPECT_TRUE(one.insertTexture(0, a.get()));
  EXPECT_FALSE(one.insertTexture(0, a.get()));  // slot 0 already holds an image
  EXPECT_FALSE(one.insertTexture(1, a.get()));
}

TEST_F(J2DMaterialTest, IndexedImagesTakeFreePaletteSlots) {
  Image indexed(16);
  Image big(300);
  J2DTevBlock8 block;
  ASSERT_TRUE(block.insertTexture(0, indexed.get()));
  ASSERT_TRUE(block.insertTexture(1, indexed.get()));
  EXPECT_EQ(block.getTexture(0)->getTlutName(), 0);
  EXPECT_EQ(block.getTexture(1)->getTlutName(), 1);
  // Slot 0 now loads its palette into the large slot 17 (palette slot 1 read modulo 16).
  ASSERT_TRUE(block.setTexture(0, big.get()));
  EXPECT_EQ(block.getTexture(0)->getTlutName() % 16, 0);
  J2DTevBlock8 other;
  ASSERT_TRUE(other.insertTexture(0, big.get()));  // large palette, slot 16
  ASSERT_TRUE(other.insertTexture(1, indexed.get()));
  EXPECT_EQ(other.getTexture(1)->getTlutName(), 1);

  J2DTevBlock2 two;
  ASSERT_TRUE(two.insertTexture(0, indexed.get()));
  ASSERT_TRUE(two.insertTexture(1, indexed.get()));
  EXPECT_EQ(two.getTexture(1)->getTlutName(), 1);
  EXPECT_FALSE(two.insertTexture(0, indexed.get()));  // all slots used
  J2DTevBlock1 one;
  ASSERT_TRUE(one.insertTexture(0, indexed.get()));
  EXPECT_EQ(one.getTexture(0)->getTlutName(), 0);
}

TEST_F(J2DMaterialTest, RemovingMovesTheLaterSlotsDown) {
  Image a;
  Image b;
  Image c;
  J2DTevBlock16 block;
  ASSERT_TRUE(block.insertTexture(0, a.get()));
  ASSERT_TRUE(block.insertTexture(1, b.get()));
  ASSERT_TRUE(block.insertTexture(2, c.get()));
  block.setTexNo(1, 21);
  block.setTexNo(2, 22);
  ASSERT_TRUE(block.removeTexture(0));
  EXPECT_EQ(block.getTexture(0)->getTexInfo(), b.get());
  EXPECT_EQ(block.getTexture(1)->getTexInfo(), c.get());
  EXPECT_EQ(block.getTexture(2), nullptr);
  EXPECT_EQ(block.getTexNo(0), 21);
  EXPECT_EQ(block.getTexNo(2), 0xFFFF);
  EXPECT_EQ(block.mTextureOwned, 0x03);
  EXPECT_FALSE(block.removeTexture(8));
  EXPECT_EQ(block.getTexture(8), nullptr);

  for (J2DTevBlock* small : std::initializer_list<J2DTevBlock*>{new J2DTevBlock1, new J2DTevBlock2}) {
    ASSERT_TRUE(small->insertTexture(0, a.get()));
    ASSERT_TRUE(small->removeTexture(0));
    EXPECT_EQ(small->getTexture(0), nullptr);
    delete small;
  }
}

TEST_F(J2DMaterialTest, OutsideTexturesStayTheCallers) {
  Image a;
  JUTTexture outside(a.get(), 0);
  {
    J2DTevBlock8 block;
    ASSERT_TRUE(block.insertTexture(0, &outside));
    EXPECT_EQ(block.mTextureOwned, 0);
    ASSERT_TRUE(block.insertTexture(0, a.get()));
    EXPECT_EQ(block.getTexture(1), &outside);
    EXPECT_EQ(block.mTextureOwned, 0x01);
    block.shiftDeleteFlag(0, true);
    EXPECT_EQ(block.mTextureOwned, 0x02);
    block.shiftDeleteFlag(0, false);
    EXPECT_EQ(block.mTextureOwned, 0x01);
  }
  EXPECT_EQ(outside.getTexInfo(), a.get());
}

TEST_F(J2DMaterialTest, CullModeNoneAndUnknownTexMtxModeAreHarmless) {
  J2DColorBlock colors;
  colors.setCullMode(0xFF);
  J2DColorBlock none;
  none.setCullMode(GX_CULL_NONE);
  EXPECT_EQ(recorded([&] { colors.setGX(); }), recorded([&] { none.setGX(); }));

  J2DTexMtxInfo info = j2dDefaultTexMtxInfo;
  info.mTexMtxMode = 2;
  info.mScaleS = 3.0f;
  J2DTexMtx mtx(info);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(mtx.mMtx[r][c], r == c ? 1.0f : 0.0f);
    }
  }
  info.mTexMtxMode = 0;
  info.mRotation = 90.0f;
  info.mScaleS = 2.0f;
  info.mScaleT = 1.0f;
  info.mCenter[0] = 0.5f;
  info.mCenter[1] = 0.5f;
  info.mTransS = 0.0f;
  info.mTransT = 0.0f;
  J2DTexMtx turned(info);
  EXPECT_NEAR(turned.mMtx[0][1], -2.0f, 1e-6f);
  EXPECT_NEAR(turned.mMtx[0][3], 0.5f * 2.0f + 0.5f, 1e-6f);
  EXPECT_NEAR(turned.mMtx[1][0], 1.0f, 1e-6f);
}

TEST_F(J2DMaterialTest, ChannelCountLimitsTheChannelControls) {
  J2DColorBlock colors;
  colors.setColorChanNum(1);
  colors.setColorChan(0, J2DColorChan(J2DColorChanInfo{0, 1, {0, 0}}));
  const Bytes got = recorded([&] { colors.setGX(); });
  const Bytes want = recorded([&] {
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, 0, 0, 1, 0, 0, 2);
    GXSetChanCtrl(GX_ALPHA0, 0, 0, 1, 0, 0, 2);
    GXSetCullMode(GX_CULL_NONE);
  });
  EXPECT_EQ(got, want);
}

TEST_F(J2DMaterialTest, HiddenMaterialLoadsNothing) {
  J2DMaterial material;
  material.mTevBlock = J2DMaterial::createTevBlock(1, true);
  material.setVisible(false);
  EXPECT_TRUE(recorded([&] { material.setGX(); }).empty());
  material.setVisible(true);
  EXPECT_FALSE(recorded([&] { material.setGX(); }).empty());
}

struct FixedColor : J2DAnmColor {
  void getColor(u16 index, GXColor* out) const override { *out = GXColor{static_cast<u8>(index), 2, 3, 4}; }
};

struct FixedSRT : J2DAnmTextureSRTKey {
  void calcTransform(f32, u16, J3DTextureSRTInfo* out) const override {
    out->mScaleX = 2.0f;
    out->mScaleY = 3.0f;
    out->mRotation = static_cast<s16>(0x8000);
    out->mTranslationX = 0.25f;
    out->mTranslationY = 0.5f;
  }
};

struct FixedTev : J2DAnmTevRegKey {
  void getTevColorReg(u16, GXColorS10* out) const override { *out = GXColorS10{-100, 1, 2, 3}; }
  void getTevKonstReg(u16, GXColor* out) const override { *out = GXColor{9, 8, 7, 6}; }
};

// A file view over `bytes`: material lists, generator indices and register numbers in place.
J2DAnmFileView view(Bytes& bytes) { return J2DAnmFileView{bytes.data(), static_cast<u32>(bytes.size())}; }

TEST_F(J2DMaterialTest, AnimationsBindByMaterialNumberAndApply) {
  J2DMaterial material;
  material.mIndex = 2;
  material.mTevBlock = J2DMaterial::createTevBlock(4, true);

  material.setAnimation(static_cast<J2DAnmColor*>(nullptr));
  EXPECT_EQ(material.getAnmPointer(), nullptr);

  Bytes data = {0xAA, 0xAA, 0, 1, 0, 2, 0, 2, /*generators*/ 0, 1, 5, 0};
  FixedColor color;
  color.mUpdateMaterialNum = 2;
  color.mUpdateMaterialID = J2DAnmMaterialList{view(data), 2};
  material.setAnimation(&color);
  ASSERT_NE(material.getAnmPointer(), nullptr);
  EXPECT_EQ(material.getAnmPointer()->mColorIds, 1);

  FixedSRT srt;
  srt.mFile = view(data);
  srt.mTableCount = 2;  // fewer than three entries: nothing binds
  srt.mUpdateMaterialID = J2DAnmMaterialList{view(data), 4};
  srt.mUpdateTexMtxIDOffset = 8;
  material.setAnimation(&srt);
  for (u16 id : material.getAnmPointer()->mSRTIds) {
    EXPECT_EQ(id, 0xFFFF);
  }
  srt.mTableCount = 6;  // two materials: entries 0 and 1 name material 2, generators 0 and 1
  material.setAnimation(&srt);
  EXPECT_EQ(material.getAnmPointer()->mSRTIds[0], 0);
  EXPECT_EQ(material.getAnmPointer()->mSRTIds[1], 1);

  Bytes regs(4 + 2 * 28, 0);
  regs[4 + 24] = 3;       // entry 0: register 3
  regs[4 + 28 + 24] = 1;  // entry 1: register 1
  Bytes ids = {0xAA, 0xAA, 0, 2, 0, 7};
  FixedTev tev;
  tev.mFile = view(regs);
  tev.mCRegUpdateMaterialNum = 2;
  tev.mCRegUpdateMaterialID = J2DAnmMaterialList{view(ids), 2};
  tev.mCRegTableOffset = 4;
  tev.mKRegUpdateMaterialNum = 2;
  tev.mKRegUpdateMaterialID = J2DAnmMaterialList{view(ids), 2};
  tev.mKRegTableOffset = 32;
  material.setAnimation(&tev);
  EXPECT_EQ(material.getAnmPointer()->mTevCRegIds[3], 0);
  EXPECT_EQ(material.getAnmPointer()->mTevKRegIds[1], 0);  // the konst table starts at the second record
  EXPECT_EQ(material.getAnmPointer()->mTevCRegIds[1], 0xFFFF);  // entry 1 names material 7

  material.animation();
  EXPECT_EQ(material.getColorBlock()->getMatColor(0)->r, 1);
  EXPECT_EQ(material.getColorBlock()->getMatColor(0)->g, 2);
  const J2DTexMtx* mtx = material.getTexGenBlock()->getTexMtx(1);
  ASSERT_NE(mtx, nullptr);
  EXPECT_EQ(mtx->mInfo.mScaleS, 2.0f);
  EXPECT_EQ(mtx->mInfo.mTransT, 0.5f);
  EXPECT_NEAR(mtx->mInfo.mRotation, 32768.0f * 360.0f / 65535.0f, 1e-3f);
  EXPECT_EQ(mtx->mInfo.mTexMtxMode, 1);
  EXPECT_EQ(material.getTexGenBlock()->getTexCoord(1)->mInfo.mTexGenMtx, 33);
  EXPECT_EQ(material.getTevBlock()->getTevColor(3)->r, -100);
  EXPECT_EQ(material.getTevBlock()->getTevColor(0)->r, 255);
  EXPECT_EQ(material.getTevBlock()->getTevKColor(1)->r, 9);

  material.setAnimation(static_cast<J2DAnmColor*>(nullptr));
  EXPECT_EQ(material.getAnmPointer()->mColorAnm, nullptr);
}

TEST_F(J2DMaterialTest, ScreenBuildsItsMaterialsAndKeepsTheirNames) {
  Image image;
  MaterialBlock block;
  Record record;
  record.u16at(8, block.add(MaterialBlock::kMatColor, {10, 20, 30, 40}));
  record.u16at(56, block.add(MaterialBlock::kTexNo, MaterialBlock::u16s({0})));
  block.material(record, "first");
  block.share(0, "second");
  J2DScreen::mDataManage = new J2DDataManage();
  J2DScreen::mDataManage->add(const_cast<ResTIMG*>(image.get()), "img");
  const uint8_t white[4] = {255, 255, 255, 255};
  const Bytes file = LayoutFile("blo2")
                         .info(640, 480, white)
                         .block("TEX1", LayoutFile::reference_list({{2, "img"}}))
                         .block("MAT1", block.body())
                         .ext()
                         .build();
  struct Loader : J2DScreen {
    using J2DScreen::private_set;
  };
  for (u32 flags : {0u, 0x20000u}) {
    Loader screen;
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    ASSERT_TRUE(screen.private_set(&stream, flags, nullptr));
    if (flags == 0) {
      EXPECT_EQ(screen.mMaterialCount, 0);  // plain loading frees the materials
      continue;
    }
    ASSERT_EQ(screen.mMaterialCount, 2);
    EXPECT_EQ(screen.getMaterial(1)->getColorBlock()->getMatColor(0)->g, 20);
    EXPECT_EQ(screen.getMaterial(1)->getIndex(), 1);
    EXPECT_EQ(screen.getMaterial(0)->getTevBlock()->getType(), 0x54564232u);  // stage field 2
    EXPECT_EQ(screen.getMaterial(0)->getTevBlock()->getTexture(0)->getTexInfo(), image.get());
    EXPECT_EQ(screen.getMaterial(2), nullptr);
    ASSERT_NE(screen.mMaterialNames, nullptr);
    EXPECT_EQ(screen.mMaterialNames->getIndex("second"), 1);
  }
}

TEST_F(J2DMaterialTest, MaterialCountIsKeptToWhatTheBlockCanName) {
  Bytes header(0x68, 0);
  std::memcpy(header.data(), "MAT1", 4);
  header[8] = header[9] = 0xE6;
  EXPECT_EQ(J2DMaterialFactory(header.data(), static_cast<u32>(header.size())).getMaterialNum(), 0);
  MaterialBlock block;
  block.material(Record(), "m");
  const Bytes bytes = block.build();
  EXPECT_EQ(J2DMaterialFactory(bytes.data(), static_cast<u32>(bytes.size())).getMaterialNum(), 1);
}

TEST_F(J2DMaterialTest, ScreenRefusesAMalformedNameTable) {
  MaterialBlock block;
  block.material(Record(), "m");
  Bytes body = block.body();
  // The name entry points past the end of the block.
  const u32 names = static_cast<u32>(body[0x14 - 8] << 24 | body[0x15 - 8] << 16 | body[0x16 - 8] << 8 | body[0x17 - 8]);
  body[names - 8 + 6] = 0x7F;
  body[names - 8 + 7] = 0xFF;
  const uint8_t white[4] = {255, 255, 255, 255};
  const Bytes file = LayoutFile("blo2").info(640, 480, white).block("MAT1", body).ext().build();
  struct Loader : J2DScreen {
    using J2DScreen::private_set;
  };
  Loader screen;
  JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
  EXPECT_FALSE(screen.private_set(&stream, 0x20000, nullptr));
  EXPECT_EQ(screen.mMaterialNames, nullptr);
}

}  // namespace
}  // namespace j2d_material_tests

namespace j2d_material_pane_tests {
namespace {

using testing_support::LayoutFile;
using testing_support::MaterialBlock;
using Bytes = std::vector<u8>;

struct Loader : J2DScreen {
  using J2DScreen::private_set;
};

TEST(J2DMaterialPanes, PlainPanesTakeTexturesColoursAndAlphaFromTheirMaterials) {
  alignas(32) static std::array<u8, 32 + 64> image{};
  image[0] = GX_TF_RGBA8;
  image[3] = 8;
  image[5] = 4;
  image[31] = 32;
  J2DScreen::mDataManage = new J2DDataManage();
  J2DScreen::mDataManage->add(image.data(), "img");

  MaterialBlock block;
  MaterialBlock::Record record;
  record.u16at(8, block.add(MaterialBlock::kMatColor, {1, 2, 3, 128}));
  record.u16at(56, block.add(MaterialBlock::kTexNo, MaterialBlock::u16s({0})));
  record.u8at(3, static_cast<u8>(block.add(MaterialBlock::kTexGenNum, {1})));
  record.u8at(4, static_cast<u8>(block.add(MaterialBlock::kTevStageNum, {2})));
  record.u16at(146, block.add(MaterialBlock::kTevColor, MaterialBlock::u16s({0x0110, 0x20, 0x30, 0x40})));
  record.u16at(148, block.add(MaterialBlock::kTevColor, MaterialBlock::u16s({0xF0, 0xE0, 0xD0, 0xC0})));
  record.u16at(74 + 6, block.add(MaterialBlock::kTevKColor, {0, 0, 77, 99}));
  block.material(record, "frame");

  Bytes pic2 = LayoutFile::pane2_block(1, 32, 16, 0, 0);
  Bytes ext(48, 0);  // material 0
  pic2.insert(pic2.end(), ext.begin(), ext.end());
  Bytes stray = LayoutFile::pane2_block(2, 32, 16, 0, 0);
  Bytes strayExt(48, 0);
  strayExt[5] = 1;  // material 1 of one
  stray.insert(stray.end(), strayExt.begin(), strayExt.end());
  Bytes win2 = LayoutFile::pane2_block(3, 64, 64, 0, 0);
  Bytes wext(64, 0);  // every corner and the contents share material 0
  win2.insert(win2.end(), wext.begin(), wext.end());
  const uint8_t white[4] = {255, 255, 255, 255};
  const Bytes file = LayoutFile("blo2")
                         .info(640, 480, white)
                         .block("TEX1", LayoutFile::reference_list({{2, "img"}}))
                         .block("MAT1", block.body())
                         .block("PIC2", pic2)
                         .block("PIC2", stray)
                         .block("WIN2", win2)
                         .ext()
                         .build();
  {
    Loader screen;
    JSUMemoryInputStream stream(file.data(), static_cast<s32>(file.size()));
    ASSERT_TRUE(screen.private_set(&stream, 0, nullptr));
    EXPECT_EQ(screen.mMaterialCount, 0);  // freed after plain loading; the panes keep what they took
    auto* picture = static_cast<J2DPicture*>(screen.search(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAlpha(), 128);
    EXPECT_EQ(picture->getTextureCount(), 1);
    ASSERT_NE(picture->getTexture(0), nullptr);
    EXPECT_EQ(picture->getTexture(0)->getTexInfo(), reinterpret_cast<const ResTIMG*>(image.data()));
    EXPECT_EQ(picture->getBlack(), JUtility::TColor(0x10, 0x20, 0x30, 0x40));  // two stages, one generator
    EXPECT_EQ(picture->getWhite(), JUtility::TColor(0xF0, 0xE0, 0xD0, 0xC0));
    EXPECT_EQ(picture->mBlendColorRatio[0], 99.0f);
    EXPECT_EQ(picture->mBlendColorRatio[1], 77.0f);
    auto* plain = static_cast<J2DPicture*>(screen.search(2));
    EXPECT_EQ(plain->getTextureCount(), 0);
    EXPECT_EQ(plain->getAlpha(), 255);
    auto* window = static_cast<J2DWindow*>(screen.search(3));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getAlpha(), 128);
    EXPECT_NE(window->mContentsTexture, nullptr);
    EXPECT_EQ(window->mMinWidth, 16);
  }  // the window deletes the shared texture once
  delete J2DScreen::mDataManage;
  J2DScreen::mDataManage = nullptr;
}

}  // namespace
}  // namespace j2d_material_pane_tests

namespace j2d_material_heap_tests {
namespace {

TEST(J2DMaterialHeap, PlainBlocksComeFromTheTailOfTheCurrentHeap) {
  JKRHeap* before = JKRHeap::getCurrentHeap();
  JKRExpHeap* heap = JKRExpHeap::create(64 * 1024, testing_support::root_heap(), false);
  ASSERT_NE(heap, nullptr);
  heap->becomeCurrentHeap();
  J2DTevBlock* tail = J2DMaterial::createTevBlock(4, false);
  J2DTevBlock* head = J2DMaterial::createTevBlock(4, true);
  J2DIndBlock* ind = J2DMaterial::createIndBlock(1, false);
  ASSERT_NE(tail, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(ind->getType(), 0x49424C46u);
  const auto in_heap = [&](const void* p) {
    return static_cast<const u8*>(p) >= heap->getStartAddr() && static_cast<const u8*>(p) < heap->getEndAddr();
  };
  EXPECT_TRUE(in_heap(tail));
  EXPECT_TRUE(in_heap(head));
  EXPECT_GT(reinterpret_cast<uintptr_t>(tail), reinterpret_cast<uintptr_t>(head));
  J2DDeleteMatBlock(tail);
  J2DDeleteMatBlock(head);
  J2DDeleteMatBlock(ind);
  JKRHeap::setCurrentHeap(before);
  heap->destroy();
}

TEST(J2DMaterialHeap, PalettesAndFontsBelongAsGiven) {
  alignas(32) static std::array<u8, 32 + 64> indexed{};
  indexed[0] = GX_TF_C8;
  indexed[3] = 4;
  indexed[5] = 4;
  indexed[8] = 1;
  indexed[11] = 4;
  indexed[15] = 64;
  indexed[31] = 32;
  alignas(32) static std::array<u8, 32 + 8> tlut{};
  tlut[3] = 4;
  J2DTevBlock4 block;
  ASSERT_TRUE(block.insertTexture(0, reinterpret_cast<const ResTIMG*>(indexed.data())));
  EXPECT_FALSE(block.setPalette(4, reinterpret_cast<const ResTLUT*>(tlut.data())));
  ASSERT_TRUE(block.setPalette(1, reinterpret_cast<const ResTLUT*>(tlut.data())));
  ASSERT_NE(block.getPalette(1), nullptr);
  EXPECT_EQ(block.getPalette(1)->getTlutName(), 1);
  ASSERT_TRUE(block.setPalette(0, reinterpret_cast<const ResTLUT*>(tlut.data())));
  EXPECT_EQ(block.getTexture(0)->getPalette(), block.getPalette(0));
  ASSERT_TRUE(block.setPalette(1, reinterpret_cast<const ResTLUT*>(tlut.data())));
  EXPECT_EQ(block.getPalette(1)->getTlutName(), 0);  // an existing palette reloads as TLUT 0
  ASSERT_TRUE(block.setPalette(1, nullptr));
  EXPECT_EQ(block.getPalette(1), nullptr);

  JUTResFont font;
  EXPECT_FALSE(block.setFont(static_cast<JUTFont*>(nullptr)));
  EXPECT_FALSE(block.setFont(static_cast<const ResFONT*>(nullptr)));
  ASSERT_TRUE(block.setFont(&font));
  EXPECT_EQ(block.getFont(), &font);
  EXPECT_EQ(block.mFontOwned, 0);  // the caller's font stays the caller's
}

}  // namespace
}  // namespace j2d_material_heap_tests
