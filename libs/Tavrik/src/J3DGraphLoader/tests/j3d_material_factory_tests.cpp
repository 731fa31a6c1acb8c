#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphLoader/J3DMaterialFactory.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/log_capture.hpp"

namespace j3d_material_factory_tests {
namespace {

namespace jf = testing_support::j3d;

struct Image {
  explicit Image(const jf::Bytes& bytes) : storage(bytes.size() + 32) {
    data = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
    std::memcpy(data, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> storage;
  uint8_t* data;
};

class J3DMaterialFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_heaps(); }
};

// A block with one record in most tables; entry 0 names them all.
jf::MaterialBlock full_block(int version = 3) {
  jf::MaterialBlock m;
  m.version = version;
  auto& t = m.tables;
  t[jf::kCullModes] = jf::Be().u32(0).u32(2).data;
  t[jf::kMatColors] = jf::Be().u32(0x11223344).data;
  t[jf::kChanNums] = jf::Be().u8(1).u8(2).data;
  // enable, material source, light mask, diffuse, attenuation, ambient source
  t[jf::kColorChans] = jf::Be().u8(1).u8(1).u8(0x13).u8(2).u8(0).u8(0xFF).u16(0xFFFF).data;
  t[jf::kAmbColors] = jf::Be().u32(0x0A0B0C0D).data;
  t[jf::kTexGenNums] = jf::Be().u8(1).data;
  t[jf::kTexCoords] = jf::Be().u8(1).u8(4).u8(30).u8(0xFF).data;
  jf::Be mtx;
  mtx.u8(0).u8(1).u16(0xFFFF).f32(0.5f).f32(0.5f).f32(0).f32(2).f32(3).s16(0x4000).u16(0xFFFF).f32(0.25f).f32(0);
  for (int i = 0; i < 16; ++i) {
    mtx.f32(i % 5 == 0 ? 1.0f : 0.0f);
  }
  t[jf::kTexMtxs] = mtx.data;
  t[jf::kTexNos] = jf::Be().u16(0).u16(1).data;
  t[jf::kTevOrders] = jf::Be().u8(0).u8(0).u8(4).u8(0xFF).data;
  t[jf::kTevColors] = jf::Be().s16(-1024).s16(255).s16(0).s16(1023).data;
  t[jf::kTevKColors] = jf::Be().u32(0x80808080).data;
  t[jf::kTevStageNums] = jf::Be().u8(1).u8(2).u8(5).data;
  jf::Be stage;
  stage.u8(0xFF).u8(0xF).u8(8).u8(10).u8(0xF).u8(0).u8(0).u8(0).u8(1).u8(0);
  stage.u8(7).u8(4).u8(5).u8(7).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0xFF);
  t[jf::kTevStages] = stage.data;
  t[jf::kSwapModes] = jf::Be().u8(1).u8(2).u16(0xFFFF).data;
  t[jf::kSwapTables] = jf::Be().u8(3).u8(2).u8(1).u8(0).data;
  jf::Be fog;
  fog.u8(2).u8(0).u16(320).f32(10).f32(100).f32(1).f32(1000).u32(0x20406080);
  for (int i = 0; i < 10; ++i) {
    fog.u16(i);
  }
  t[jf::kFogs] = fog.data;
  t[jf::kAlphaComps] = jf::Be().u8(4).u8(0x80).u8(1).u8(7).u8(0x10).u8(0xFF).u16(0xFFFF).data;
  t[jf::kBlends] = jf::Be().u8(1).u8(4).u8(5).u8(15).data;
  t[jf::kZModes] = jf::Be().u8(1).u8(3).u8(0).u8(0xFF).data;
  t[jf::kZCompLocs] = jf::Be().u8(1).data;
  t[jf::kDithers] = jf::Be().u8(0).data;
  t[jf::kNBTScales] = jf::Be().u8(1).u8(0xFF).u16(0xFFFF).f32(1).f32(2).f32(3).data;
  t[jf::kPolygonOffsets] = jf::Be().f32(1).f32(2).f32(3).f32(4).u32(5).data;

  jf::MaterialEntry e;
  e.mode = 1;
  e.cull = 1;
  e.chanNum = 0;
  e.texGenNum = 0;
  e.tevStageNum = 0;
  e.zCompLoc = 0;
  e.zMode = 0;
  e.dither = 0;
  e.matColor = {0, 0xFFFF};
  e.colorChan = {0, 0xFFFF, 0xFFFF, 0xFFFF};
  e.ambColor = {0, 0xFFFF};
  e.texCoord[0] = 0;
  e.texMtx[0] = 0;
  e.texNo[0] = 1;
  e.kColor[0] = 0;
  e.kColorSel[0] = 0x0D;
  e.tevOrder[0] = 0;
  e.tevColor = {0, 0xFFFF, 0xFFFF, 0xFFFF};
  e.tevStage[0] = 0;
  e.swapMode[0] = 0;
  e.swapTable[0] = 0;
  e.fog = 0;
  e.alphaComp = 0;
  e.blend = 0;
  e.nbtScale = 0;
  e.polygonOffset = 0;
  m.entries.push_back(e);
  return m;
}

TEST_F(J3DMaterialFactoryTest, NormalMaterialTakesEveryRecord) {
  Image block(jf::material_block(full_block(4)));
  J3DMaterialFactory factory(block.data);
  ASSERT_TRUE(factory.isValid());
  J3DMaterial* m = factory.create(nullptr, J3DMaterialFactory::MATERIAL_TYPE_NORMAL, 0, 0x80000000);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getMaterialMode(), 1u);
  EXPECT_EQ(m->getIndex(), 0);
  J3DColorBlock* color = m->getColorBlock();
  EXPECT_EQ(color->getType(), J3DBlockTag('C', 'L', 'A', 'B'));
  EXPECT_EQ(color->getCullMode(), 2);
  EXPECT_EQ(color->getColorChanNum(), 1);
  EXPECT_EQ(color->getMatColor(0)->r, 0x11);
  EXPECT_EQ(color->getMatColor(1)->a, 0xFF);
  EXPECT_EQ(color->getAmbColor(0)->b, 0x0C);
  EXPECT_EQ(color->getAmbColor(1)->r, 0x32);
  // Attenuation 0: diffuse 0 whatever the file says; ambient source 0xFF reads as 0.
  EXPECT_EQ(color->getColorChan(0)->mColorChanID, 0x1 | 0x2 | 0x3 << 2 | 1 << 9 | 1 << 11);

  J3DTexGenBlock* texGen = m->getTexGenBlock();
  EXPECT_EQ(texGen->getTexGenNum(), 1u);
  EXPECT_EQ(texGen->getTexCoord(0)->mTexGenMtx, 30);
  EXPECT_EQ(texGen->getTexCoord(0)->mTexMtxReg, 30);
  ASSERT_NE(texGen->getTexMtx(0), nullptr);
  EXPECT_EQ(texGen->getTexMtx(1), nullptr);
  EXPECT_FLOAT_EQ(texGen->getTexMtx(0)->getTexMtxInfo().mSRT.mScaleY, 3);
  EXPECT_EQ(texGen->getTexMtx(0)->getTexMtxInfo().mSRT.mRotation, 0x4000);
  EXPECT_EQ(texGen->getNBTScale()->mbHasScale, 1);

  J3DTevBlock* tev = m->getTevBlock();
  EXPECT_EQ(tev->getTevStageNum(), 1);
  EXPECT_EQ(tev->getTexNo(0), 1);
  EXPECT_EQ(tev->getTevStage(0)->getRasSel(), 1);
  EXPECT_EQ(tev->getTevStage(0)->getTexSel(), 2);

  J3DPEBlock* pe = m->getPEBlock();
  EXPECT_EQ(pe->getType(), J3DBlockTag('P', 'E', 'O', 'P'));
}

TEST_F(J3DMaterialFactoryTest, FullBlocksHoldTheirValues) {
  Image block(jf::material_block(full_block(4)));
  J3DMaterialFactory factory(block.data);
  J3DMaterial* m = factory.createNormalMaterial(nullptr, 0, 0x40000000 | 0x10000000 | 0x00040000);
  ASSERT_NE(m, nullptr);
  J3DTevBlock* tev = m->getTevBlock();
  EXPECT_EQ(tev->getType(), J3DBlockTag('T', 'V', 'B', '4'));
  EXPECT_EQ(tev->getTevColor(0)->r, -1024);
  EXPECT_EQ(tev->getTevColor(0)->a, 1023);
  EXPECT_EQ(tev->getTevColor(1)->r, 0);
  EXPECT_EQ(tev->getTevKColor(0)->g, 0x80);
  EXPECT_EQ(tev->getTevKColorSel(0), 0x0D);
  EXPECT_EQ(tev->getTevKColorSel(1), 12);
  EXPECT_EQ(tev->getTevKAlphaSel(0), 28);
  EXPECT_EQ(tev->getTevSwapModeTable(0)->mIdx, 3 * 64 + 2 * 16 + 1 * 4 + 0);
  EXPECT_EQ(tev->getTevSwapModeTable(1)->mIdx, 0x1B);
  J3DPEBlock* pe = m->getPEBlock();
  EXPECT_EQ(pe->getType(), J3DBlockTag('P', 'E', 'F', 'L'));
  EXPECT_EQ(pe->getFog()->mCenter, 320);
  EXPECT_FLOAT_EQ(pe->getFog()->mFarZ, 1000);
  EXPECT_EQ(pe->getAlphaComp()->mID, 4 * 32 + 1 * 8 + 7);
  EXPECT_EQ(pe->getAlphaComp()->mRef0, 0x80);
  EXPECT_EQ(pe->getAlphaComp()->mRef1, 0x10);
  EXPECT_EQ(pe->getBlend()->mOp, 15);
  EXPECT_EQ(pe->getZMode()->mZModeID, 1 * 16 + 3 * 2 + 0);
  EXPECT_EQ(pe->getZCompLoc(), 1);
  EXPECT_EQ(pe->getDither(), 0);
  // The polygon offset stays big-endian.
  const jf::Bytes expected = jf::Be().f32(1).f32(2).f32(3).f32(4).u32(5).data;
  EXPECT_EQ(std::memcmp(pe->getPolygonOffset(), expected.data(), 20), 0);
}

TEST_F(J3DMaterialFactoryTest, EntriesLieTheirVersionsSizeApart) {
  for (int version : {3, 4}) {
    jf::MaterialBlock m = full_block(version);
    jf::MaterialEntry second = m.entries[0];
    second.mode = 4;
    second.cull = 0;
    m.entries.push_back(second);
    Image block(jf::material_block(m));
    J3DMaterialFactory factory(block.data);
    ASSERT_TRUE(factory.isValid());
    J3DMaterial* mat = factory.createNormalMaterial(nullptr, 1, 0);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->getMaterialMode(), 4u) << version;
    EXPECT_EQ(mat->getColorBlock()->getCullMode(), 0) << version;
    EXPECT_EQ(block.data[jf::read_be32(jf::material_block(m), jf::kMatEntries) + (version == 4 ? 334 : 332)], 4);
  }
}

TEST_F(J3DMaterialFactoryTest, CountsOfUniqueMaterialsStagesAndGenerators) {
  jf::MaterialBlock m = full_block();
  m.entries.resize(3, m.entries[0]);
  m.index = {0, 1, 1, 2, 0};
  m.entries[1].texNo = {0, 0, 0, 0, 0, 0, 0, 0};
  m.entries[1].tevStageNum = 1;  // two stages
  m.entries[2].tevStageNum = 0xFF;
  m.entries[2].texGenNum = 0xFF;
  Image block(jf::material_block(m));
  J3DMaterialFactory factory(block.data);
  ASSERT_TRUE(factory.isValid());
  EXPECT_EQ(factory.countUniqueMaterials(), 3);
  EXPECT_EQ(factory.countStages(1), 8u);
  EXPECT_EQ(factory.countStages(0), 1u);
  EXPECT_EQ(factory.countTexGens(0), 1u);
  EXPECT_EQ(factory.countTexGens(3), 0u);
  J3DMaterial* eight = factory.createNormalMaterial(nullptr, 1, 0);
  EXPECT_EQ(eight->getTevBlock()->getType(), J3DBlockTag('T', 'V', '1', '6'));
  EXPECT_EQ(eight->getTevBlock()->getTevStageNum(), 2);
  // No stage count: 255 would run the block's loads past its stages; it gets the block's capacity.
  J3DMaterial* none = factory.createNormalMaterial(nullptr, 3, 0x00030000);
  EXPECT_EQ(none->getTevBlock()->getType(), J3DBlockTag('T', 'V', 'B', '4'));
  EXPECT_EQ(none->getTevBlock()->getTevStageNum(), 4);
  // The flags' minimum above 16 stays within the largest block.
  J3DMaterial* many = factory.createNormalMaterial(nullptr, 0, 0x001F0000);
  ASSERT_NE(many->getTevBlock(), nullptr);
  EXPECT_EQ(many->getTevBlock()->getType(), J3DBlockTag('T', 'V', '1', '6'));
  EXPECT_EQ(many->getTevBlock()->getTevStageNum(), 1);
}

TEST_F(J3DMaterialFactoryTest, PatchedMaterialsAndTheirMatrixWords) {
  jf::MaterialBlock m = full_block();
  m.tables[jf::kTexGenNums] = jf::Be().u8(3).data;
  m.tables[jf::kTexCoords] = jf::Be().u8(1).u8(4).u8(30).u8(0xFF).u8(1).u8(4).u8(33).u8(0xFF).data;
  m.entries[0].texCoord = {1, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  Image block(jf::material_block(m));
  J3DMaterialFactory factory(block.data);
  J3DMaterial* mat = factory.create(nullptr, J3DMaterialFactory::MATERIAL_TYPE_PATCHED, 0, 0);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->getTexGenBlock()->getType(), J3DBlockTag('T', 'G', 'P', 'T'));
  EXPECT_EQ(mat->getTevBlock()->getType(), J3DBlockTag('T', 'V', 'P', 'T'));
  EXPECT_EQ(mat->getColorBlock()->getType(), J3DBlockTag('C', 'L', 'O', 'N'));
  EXPECT_EQ(mat->getPEBlock()->getType(), J3DBlockTag('P', 'E', 'F', 'L'));
  EXPECT_EQ(mat->getTexGenBlock()->getTexCoord(0)->mTexGenMtx, 33);
  EXPECT_EQ(mat->getTexGenBlock()->getTexCoord(5)->mTexGenSrc, 5);
  EXPECT_EQ(mat->getTexGenBlock()->getTexCoord(5)->mTexGenMtx, 60);
  EXPECT_EQ(mat->getTevBlock()->getTexNo(0), 1);
  EXPECT_EQ(mat->getTevBlock()->getTexNo(1), 0xFFFF);

  factory.modifyPatchedCurrentMtx(mat, 0);
  // Generators 0 and 1 use matrices 33 and 30, the third has none (the default, 60), the rest 60.
  const u32 a = 33u << 6 | 30u << 12 | 60u << 18 | 60u << 24;
  const u32 b = 60u | 60u << 6 | 60u << 12 | 60u << 18;
  EXPECT_EQ(mat->getCurrentMtx().getMtxIdxRegA(), a);
  EXPECT_EQ(mat->getCurrentMtx().getMtxIdxRegB(), b);
}

TEST_F(J3DMaterialFactoryTest, LockedMaterialsAdoptTheirDisplayLists) {
  jf::LockedMaterial locked;
  locked.list = jf::Be().u8(0x61).u32(0x28000000).pad(32).data;
  locked.patch = {1, 2, 3, 4, 5, 6};
  locked.mtxA = 0x11223344;
  locked.mode = 4;
  Image block(jf::mdl3_block({locked, locked}));
  J3DMaterialFactory factory(block.data, 0);
  ASSERT_TRUE(factory.isValid());
  J3DMaterial* mat = factory.create(nullptr, J3DMaterialFactory::MATERIAL_TYPE_NORMAL, 1, 0);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->getMaterialMode(), 4u);
  EXPECT_EQ(mat->getIndex(), 1);
  EXPECT_EQ(mat->getColorBlock()->getType(), J3DBlockTag('C', 'L', 'N', 'L'));
  EXPECT_EQ(mat->getCurrentMtx().getMtxIdxRegA(), 0x11223344u);
  J3DDisplayListObj* list = mat->getSharedDisplayListObj();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getDisplayListSize(), 32u);
  EXPECT_EQ(list->getDisplayList(0)[0], 0x61);
  EXPECT_TRUE(list->mAdopted);

  // Over a material made from MAT3 first: its blocks stay and take the patch offsets.
  Image mat3(jf::material_block(full_block()));
  J3DMaterialFactory normal(mat3.data);
  J3DMaterial* made = normal.createNormalMaterial(nullptr, 0, 0x40000000 | 0x10000000);
  ASSERT_EQ(factory.createLockedMaterial(made, 0, 0), made);
  EXPECT_EQ(made->getColorBlock()->getMatColorOffset(), 1u);
  EXPECT_EQ(made->getPEBlock()->getFogOffset(), 6u);
  EXPECT_NE(made->getSharedDisplayListObj(), nullptr);
}

TEST_F(J3DMaterialFactoryTest, OldBlocksBuildNormalMaterials) {
  jf::MaterialBlock m = full_block(2);
  Image block(jf::material_block(m));
  J3DMaterialFactory_v21 factory(block.data);
  ASSERT_TRUE(factory.isValid());
  EXPECT_EQ(factory.countUniqueMaterials(), 1);
  J3DMaterial* mat = factory.create(nullptr, 0, 0x80000000);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->getColorBlock()->getCullMode(), 2);
  EXPECT_EQ(mat->getColorBlock()->getAmbColor(0)->r, 0x32);
  EXPECT_EQ(mat->getTevBlock()->getTexNo(0), 1);
  EXPECT_EQ(mat->getPEBlock()->getType(), J3DBlockTag('P', 'E', 'O', 'P'));
}

TEST_F(J3DMaterialFactoryTest, IndicesPastTheirTablesRefuseTheBlock) {
  struct Case {
    const char* what;
    void (*spoil)(jf::MaterialBlock&);
  };
  const Case cases[] = {
      {"texture number past its table", [](jf::MaterialBlock& m) { m.entries[0].texNo[1] = 2; }},
      {"fog past its table", [](jf::MaterialBlock& m) { m.entries[0].fog = 1; }},
      {"cull mode past its table", [](jf::MaterialBlock& m) { m.entries[0].cull = 2; }},
      {"entry past the entries", [](jf::MaterialBlock& m) { m.index = {1}; }},
      {"absent table", [](jf::MaterialBlock& m) { m.tables[jf::kBlends].clear(); }},
      {"last table runs to the block end", [](jf::MaterialBlock& m) { m.entries[0].polygonOffset = 2; }},
  };
  for (const Case& c : cases) {
    jf::MaterialBlock m = full_block(4);
    c.spoil(m);
    Image block(jf::material_block(m));
    testing_support::LogCapture log;
    J3DMaterialFactory factory(block.data);
    EXPECT_FALSE(factory.isValid()) << c.what;
    EXPECT_EQ(factory.createNormalMaterial(nullptr, 0, 0), nullptr) << c.what;
    EXPECT_EQ(log.count("J3DMaterialFactory"), 1u) << c.what;
  }
}

TEST_F(J3DMaterialFactoryTest, MalformedLockedBlocksAreRefused) {
  jf::LockedMaterial locked;
  locked.list = jf::Bytes(32, 0);
  jf::Bytes bytes = jf::mdl3_block({locked});
  const uint32_t record = jf::read_be32(bytes, 12);
  jf::write_be32(bytes, record + 4, 0x1000);  // list size past the block
  Image block(bytes);
  testing_support::LogCapture log;
  J3DMaterialFactory factory(block.data, 0);
  EXPECT_FALSE(factory.isValid());
  EXPECT_EQ(factory.createLockedMaterial(nullptr, 0, 0), nullptr);
  EXPECT_EQ(log.count("J3DMaterialFactory"), 1u);
}

}  // namespace
}  // namespace j3d_material_factory_tests
