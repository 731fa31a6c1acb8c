#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphLoader/J3DModelLoader.h"
#include "JUtility/JUTNameTab.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/log_capture.hpp"

namespace j3d_model_loader_tests {
namespace {

namespace jf = testing_support::j3d;

// A file image where an archive would put it: 32-byte aligned.
struct Image {
  explicit Image(const jf::Bytes& bytes) : storage(bytes.size() + 32), size(static_cast<uint32_t>(bytes.size())) {
    data = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
    std::memcpy(data, bytes.data(), bytes.size());
  }
  jf::Bytes bytes() const { return jf::Bytes(data, data + size); }
  std::vector<uint8_t> storage;
  uint32_t size;
  uint8_t* data;
};

class J3DModelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_heaps(); }
};

J3DModelData* load(Image& image, u32 flags = 0) { return J3DModelLoaderDataBase::load(image.data, image.size, flags); }

TEST_F(J3DModelLoaderTest, TinyModelLoadsWithItsHierarchy) {
  Image image(jf::model_file("bmd3", jf::tiny_model().all()));
  J3DModelData* data = load(image, 0x51020010);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->mpRawData, image.data);
  EXPECT_EQ(data->getJointNum(), 1);
  EXPECT_EQ(data->getShapeNum(), 1);
  EXPECT_EQ(data->getMaterialNum(), 1);
  EXPECT_EQ(data->getDrawMtxNum(), 1);
  EXPECT_EQ(data->getFlag(), 0x51020010u);
  J3DJoint* root = data->getJointTree().getRootNode();
  ASSERT_EQ(root, data->getJointNodePointer(0));
  J3DMaterial* material = root->getMesh();
  ASSERT_EQ(material, data->getMaterialNodePointer(0));
  EXPECT_EQ(material->getJoint(), root);
  EXPECT_EQ(material->getShape(), data->getShapeNodePointer(0));
  EXPECT_EQ(data->getShapeNodePointer(0)->getMaterial(), material);
  EXPECT_STREQ(material->mName, "mat");
  EXPECT_NE(data->getJointTree().getBasicMtxCalc(), nullptr);
  ASSERT_NE(data->getTexture(), nullptr);
  EXPECT_EQ(data->getTexture()->getNum(), 1);
  EXPECT_EQ(data->getVertexData().getVtxNum(), 3u);
  EXPECT_EQ(data->getVertexData().getColNum(), 8u);  // 12 bytes padded to 32: whole padding elements count
  const float* positions = static_cast<const float*>(data->getVertexData().getVtxPosArray());
  EXPECT_FLOAT_EQ(positions[3], 1.0f);
  EXPECT_EQ(data->getShapeNodePointer(0)->getShapeDraw(0)->getDisplayList()[0], 0x98);
}

TEST_F(J3DModelLoaderTest, PaddingElementsCountAndArraysConvertByTheirUnit) {
  jf::TinyModelBlocks b = jf::tiny_model();
  // Positions, colours (RGBA8, then RGB8 in colour 1), NBT; each array padded to 32 bytes.
  const jf::Bytes pos = jf::Be().f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8).f32(9).data;
  const jf::Bytes rgba = jf::Be().u32(0x11223344).data;
  const jf::Bytes rgb = jf::Be().u8(1).u8(2).u8(3).data;
  const jf::Bytes nbt = jf::Be().f32(0.5f).data;
  b.vtx1 = jf::vtx1_block({{9, 1, 4}, {25, 0, 4}, {11, 1, 5}, {12, 1, 1}, {13, 1, 4}},
                          {{0, pos}, {2, nbt}, {3, rgba}, {4, rgb}});
  Image image(jf::model_file("bmd3", b.all()));
  J3DModelData* data = load(image);
  ASSERT_NE(data, nullptr);
  const J3DVertexData& v = data->getVertexData();
  EXPECT_EQ(v.mElementCount[0], 5u);  // three 12-byte positions padded to 64 bytes
  EXPECT_EQ(v.mElementSize[0], 12u);
  u32 word;
  std::memcpy(&word, v.getVtxColorArray(0), 4);
  EXPECT_EQ(word, 0x11223344u);
  const u8* c1 = static_cast<const u8*>(v.getVtxColorArray(1));
  EXPECT_EQ(c1[0], 1);
  EXPECT_EQ(c1[2], 3);
  EXPECT_EQ(v.mElementSize[GX_VA_CLR1 - GX_VA_POS], 3u);
  float n;
  std::memcpy(&n, v.getVtxNBTArray(), 4);
  EXPECT_FLOAT_EQ(n, 0.5f);
  // The NBT array has no entry in the element tables; normals get none either here.
  EXPECT_EQ(v.mElementSize[GX_VA_NRM - GX_VA_POS], 0u);
}

TEST_F(J3DModelLoaderTest, InformationFlagsAreOredWithTheCallers) {
  Image image(jf::model_file("bmd3", jf::tiny_model({.infFlags = 0x0101}).all()));
  J3DModelData* data = load(image, 0x10);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getFlag(), 0x111u);
  EXPECT_EQ(data->getJointTree().mFlags, 0x111u);
  // Bit 8: shapes draw with the view matrix only.
  EXPECT_TRUE(data->getShapeNodePointer(0)->checkFlag(J3DShpFlag_NoMtx));
}

TEST_F(J3DModelLoaderTest, BillboardShapesMarkTheirJoint) {
  struct Case {
    uint8_t type;
    uint8_t kind;
    uint16_t flag;
  };
  for (const Case& c : {Case{0, 0x00, 0}, Case{1, 0x10, 1}, Case{2, 0x20, 1}, Case{3, 0x00, 0}}) {
    Image image(jf::model_file("bmd3", jf::tiny_model({.shapeMtxType = c.type}).all()));
    J3DModelData* data = load(image, 0x10);
    ASSERT_NE(data, nullptr) << int(c.type);
    EXPECT_EQ(data->getJointNodePointer(0)->mKind & 0xF0, c.kind) << int(c.type);
    EXPECT_EQ(data->checkBBoardFlag(), c.flag) << int(c.type);
  }
}

TEST_F(J3DModelLoaderTest, MaterialBlocksOfTheOtherVersionAreIgnoredSilently) {
  for (const char* type : {"bmd3", "bmd2"}) {
    const bool v3 = std::string(type) == "bmd3";
    Image image(jf::model_file(type, jf::tiny_model({.materialVersion = v3 ? 2 : 3}).all()));
    testing_support::LogCapture log;
    J3DModelData* data = load(image);
    ASSERT_NE(data, nullptr) << type;
    EXPECT_EQ(data->getMaterialNum(), 0) << type;
    EXPECT_EQ(log.count("Unknown data block"), 0u) << type;
  }
  Image old(jf::model_file("bmd2", jf::tiny_model({.materialVersion = 2}).all()));
  J3DModelData* data = load(old);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->getMaterialNum(), 1);
  EXPECT_EQ(data->getMaterialNodePointer(0)->mSortKey, 0xC0000000u);
}

TEST_F(J3DModelLoaderTest, BinaryDisplayListFilesGetLockedMaterials) {
  jf::TinyModelBlocks b = jf::tiny_model();
  jf::LockedMaterial locked;
  locked.list = jf::Be().u8(0x61).u32(0x28000000).pad(32).data;
  locked.mode = 1;
  std::vector<jf::Bytes> blocks = {b.inf1, b.vtx1, b.evp1, b.drw1, b.jnt1, b.shp1, jf::mdl3_block({locked}, {"mat"}), b.tex1};
  Image image(jf::model_file("bdl3", blocks));
  J3DModelData* data = J3DModelLoaderDataBase::loadBinaryDisplayList(image.data, image.size, 0);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->getMaterialNum(), 1);
  J3DMaterial* material = data->getMaterialNodePointer(0);
  EXPECT_NE(dynamic_cast<J3DLockedMaterial*>(material), nullptr);
  EXPECT_EQ(material->mSortKey, 0xC0000000u);
  EXPECT_EQ(data->getJointTree().getModelDataType(), 1u);
  ASSERT_NE(material->getSharedDisplayListObj(), nullptr);
  EXPECT_EQ(material->getSharedDisplayListObj()->getDisplayList(0)[0], 0x61);
  // The ordinary entry point refuses the type.
  Image again(jf::model_file("bdl3", blocks));
  EXPECT_EQ(load(again), nullptr);
}

TEST_F(J3DModelLoaderTest, MaterialTableFiles) {
  jf::TinyModelBlocks b = jf::tiny_model();
  Image image(jf::model_file("bmt3", {b.mat, b.tex1}));
  J3DModelLoader_v26 loader;
  J3DMaterialTable* table = loader.loadMaterialTable(image.data, image.size);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getMaterialNum(), 1);
  ASSERT_NE(table->getTexture(), nullptr);
  EXPECT_EQ(table->getTexture()->getNum(), 1);
  Image bare(jf::model_file("bmt3", {b.mat}));
  J3DMaterialTable* noTextures = loader.loadMaterialTable(bare.data, bare.size);
  ASSERT_NE(noTextures, nullptr);
  ASSERT_NE(noTextures->getTexture(), nullptr);
  EXPECT_EQ(noTextures->getTexture()->getNum(), 0);
  EXPECT_EQ(loader.countMaterialNum(image.data, image.size), 1);
}

TEST_F(J3DModelLoaderTest, ASecondLoadConvertsNothingAgain) {
  Image image(jf::model_file("bmd3", jf::tiny_model().all()));
  J3DModelData* first = load(image);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(J3DModelLoader::isConverted(image.data));
  const jf::Bytes converted = image.bytes();
  J3DModelData* second = load(image);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(image.bytes(), converted);
  const auto same = [](J3DModelData* a, J3DModelData* b) {
    EXPECT_EQ(a->getJointNum(), b->getJointNum());
    EXPECT_EQ(std::memcmp(&a->getJointNodePointer(0)->getTransformInfo(), &b->getJointNodePointer(0)->getTransformInfo(),
                          sizeof(J3DTransformInfo)),
              0);
    EXPECT_EQ(a->getShapeNodePointer(0)->getVtxDesc(), b->getShapeNodePointer(0)->getVtxDesc());
    EXPECT_EQ(std::memcmp(a->getShapeNodePointer(0)->getVcdVatCmd(), b->getShapeNodePointer(0)->getVcdVatCmd(), 384), 0);
    EXPECT_EQ(a->getVertexData().mElementCount[0], b->getVertexData().mElementCount[0]);
    EXPECT_EQ(a->getMaterialNodePointer(0)->getTevBlock()->getTexNo(0), b->getMaterialNodePointer(0)->getTevBlock()->getTexNo(0));
  };
  same(first, second);
  // An archive freed and loaded again at the same address brings fresh bytes, converted afresh.
  const jf::Bytes fresh = jf::model_file("bmd3", jf::tiny_model().all());
  std::memcpy(image.data, fresh.data(), fresh.size());
  EXPECT_FALSE(J3DModelLoader::isConverted(image.data));
  J3DModelData* third = load(image);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(image.bytes(), converted);
  same(first, third);
}

TEST_F(J3DModelLoaderTest, MalformedModelsAreRefusedWithOneLine) {
  struct Case {
    const char* what;
    jf::Bytes (*make)();
  };
  const Case cases[] = {
      {"truncated", [] {
         jf::Bytes f = jf::model_file("bmd3", jf::tiny_model().all());
         f.resize(f.size() - 40);
         return f;
       }},
      {"block size past the file", [] {
         jf::Bytes f = jf::model_file("bmd3", jf::tiny_model().all());
         jf::write_be32(f, jf::block_offset(f, 2) + 4, 0x10000);
         return f;
       }},
      {"VTX1 before INF1", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         return jf::model_file("bmd3", {b.vtx1, b.inf1, b.evp1, b.drw1, b.jnt1, b.shp1, b.mat, b.tex1});
       }},
      {"SHP1 before INF1", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         return jf::model_file("bmd3", {b.shp1, b.inf1, b.vtx1, b.evp1, b.drw1, b.jnt1, b.mat, b.tex1});
       }},
      {"hierarchy offset out of range", [] {
         jf::Bytes f = jf::model_file("bmd3", jf::tiny_model().all());
         jf::write_be32(f, jf::block_offset(f, 0) + 20, 0x4000);
         return f;
       }},
      {"vertex array offset out of range", [] {
         jf::Bytes f = jf::model_file("bmd3", jf::tiny_model().all());
         jf::write_be32(f, jf::block_offset(f, 1) + 12, 0x4000);
         return f;
       }},
      {"more positions than the array holds", [] {
         jf::Bytes f = jf::model_file("bmd3", jf::tiny_model().all());
         jf::write_be32(f, jf::block_offset(f, 0) + 16, 100);
         return f;
       }},
      {"draw entry past the joints", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         b.drw1 = jf::drw1_block({{0, 3}});
         return jf::model_file("bmd3", b.all());
       }},
      {"texture image past the file", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         jf::TextureImage t;
         t.width = 256;
         t.height = 256;
         t.image.assign(64, 0);
         b.tex1 = jf::tex1_block({t});
         return jf::model_file("bmd3", b.all());
       }},
      {"shape list with an unknown command", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         jf::ShapeRecord shape;
         shape.desc = {{9, 2}, {11, 2}, {13, 2}};
         shape.lists = {jf::Be().u8(0x98).u16(40).u8(0).pad(32).data};
         b.shp1 = jf::shp1_block({shape});
         return jf::model_file("bmd3", b.all());
       }},
      {"material index past its table", [] {
         jf::TinyModelBlocks b = jf::tiny_model();
         jf::MaterialBlock m = jf::tiny_material();
         m.entries[0].texNo[0] = 4;
         b.mat = jf::material_block(m);
         return jf::model_file("bmd3", b.all());
       }},
  };
  for (const Case& c : cases) {
    Image image(c.make());
    const jf::Bytes before = image.bytes();
    testing_support::LogCapture log;
    EXPECT_EQ(load(image), nullptr) << c.what;
    // One line of ours; the display-list reader names the command it refused on a line of its own.
    EXPECT_EQ(log.count("J3DModelLoader"), 1u) << c.what;
    EXPECT_LE(log.lines().size(), 2u) << c.what;
    EXPECT_EQ(image.bytes(), before) << c.what << ": nothing converted";
  }
}

TEST_F(J3DModelLoaderTest, EntryPointsRefuseOtherFiles) {
  Image image(jf::model_file("bmd3", jf::tiny_model().all()));
  EXPECT_EQ(J3DModelLoaderDataBase::load(nullptr, 0), nullptr);
  EXPECT_EQ(J3DModelLoaderDataBase::load(image.data, 20, 0), nullptr);
  jf::Bytes other = image.bytes();
  other[3] = '1';
  Image wrongMagic(other);
  EXPECT_EQ(load(wrongMagic), nullptr);
  other = image.bytes();
  std::memcpy(other.data() + 4, "bxx3", 4);
  Image wrongType(other);
  EXPECT_EQ(load(wrongType), nullptr);
  // Without a size the header's file size bounds the reads.
  EXPECT_NE(J3DModelLoaderDataBase::load(image.data, 0), nullptr);
}

TEST_F(J3DModelLoaderTest, JointSizeCountsNamesOnce) {
  const jf::Bytes named = jf::jnt1_block({jf::JointRecord{}, jf::JointRecord{}, jf::JointRecord{}}, {}, {"a", "b", "c"});
  EXPECT_EQ(J3DModelLoader::calcSizeJoint(named.data()), 400u);
  const jf::Bytes bare = jf::jnt1_block({jf::JointRecord{}});
  EXPECT_EQ(J3DModelLoader::calcSizeJoint(bare.data()), 128u);
}

TEST_F(J3DModelLoaderTest, LoadSizesFollowTheBlocks) {
  J3DModelLoader_v26 loader;
  Image named(jf::model_file("bmd3", jf::tiny_model().all()));
  Image bare(jf::model_file("bmd3", jf::tiny_model({.names = false}).all()));
  const u32 withNames = loader.calcLoadSize(named.data, named.size, 0);
  EXPECT_GT(withNames, 0u);
  EXPECT_EQ(withNames - loader.calcLoadSize(bare.data, bare.size, 0), 16u);
  // Shared unique materials add their array and blocks.
  EXPECT_GT(loader.calcLoadSize(named.data, named.size, 0x00200000), withNames);
  // The calculation reads; it converts nothing.
  EXPECT_FALSE(J3DModelLoader::isConverted(named.data));
  jf::Bytes broken = named.bytes();
  broken.resize(broken.size() - 40);
  Image refused(broken);
  EXPECT_EQ(loader.calcLoadSize(refused.data, refused.size, 0), 0u);

  jf::TinyModelBlocks b = jf::tiny_model();
  Image table(jf::model_file("bmt3", {b.mat, b.tex1}));
  EXPECT_GT(loader.calcLoadMaterialTableSize(table.data, table.size), sizeof(J3DMaterialTable));
  jf::LockedMaterial locked;
  locked.list = jf::Be().u8(0x61).u32(0x28000000).pad(32).data;
  Image bdl(jf::model_file("bdl3", {b.inf1, b.vtx1, b.evp1, b.drw1, b.jnt1, b.shp1, jf::mdl3_block({locked}), b.tex1}));
  EXPECT_GT(loader.calcLoadBinaryDisplayListSize(bdl.data, bdl.size, 0), 0u);
}

}  // namespace
}  // namespace j3d_model_loader_tests
