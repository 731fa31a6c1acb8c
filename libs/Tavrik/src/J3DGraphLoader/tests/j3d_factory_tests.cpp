#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphLoader/J3DJointFactory.h"
#include "J3DGraphLoader/J3DShapeFactory.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/log_capture.hpp"

namespace j3d_factory_tests {
namespace {

namespace jf = testing_support::j3d;

// Blocks are read where they lie, 32-byte aligned as in a loaded archive.
struct Image {
  explicit Image(const jf::Bytes& bytes) : storage(bytes.size() + 32) {
    data = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
    std::memcpy(data, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> storage;
  uint8_t* data;
};

class J3DFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_heaps(); }
};

jf::JointRecord joint_record(float base) {
  jf::JointRecord r;
  r.kind = 0x0102;
  r.scaleCompensate = 1;
  r.scale = {base, 2, 3};
  r.rotation = {-16384, 100, 32767};
  r.translation = {base + 10, -5, 0.5f};
  r.radius = base * 4;
  r.min = {-1, -2, -3};
  r.max = {1, 2, base};
  return r;
}

TEST_F(J3DFactoryTest, JointsShareARecordConvertedOnce) {
  Image block(jf::jnt1_block({joint_record(7), joint_record(9)}, {0, 0, 1}, {"root", "a", "b"}));
  J3DJointFactory factory(block.data);
  ASSERT_TRUE(factory.isValid());
  EXPECT_EQ(factory.getJointNum(), 3);
  J3DJoint* joints[3];
  for (int i = 0; i < 3; ++i) {
    joints[i] = factory.create(i);
    ASSERT_NE(joints[i], nullptr);
    EXPECT_EQ(joints[i]->getJntNo(), i);
  }
  for (J3DJoint* joint : {joints[0], joints[1]}) {
    EXPECT_EQ(joint->mKind, 0x02);
    EXPECT_EQ(joint->mScaleCompensate, 1);
    const J3DTransformInfo& t = joint->getTransformInfo();
    EXPECT_FLOAT_EQ(t.mScale.x, 7);
    EXPECT_FLOAT_EQ(t.mScale.z, 3);
    EXPECT_EQ(t.mRotation.x, -16384);
    EXPECT_EQ(t.mRotation.y, 100);
    EXPECT_EQ(t.mRotation.z, 32767);
    EXPECT_FLOAT_EQ(t.mTranslate.x, 17);
    EXPECT_FLOAT_EQ(t.mTranslate.y, -5);
    EXPECT_FLOAT_EQ(joint->mRadius, 28);
    EXPECT_FLOAT_EQ(joint->mMin.y, -2);
    EXPECT_FLOAT_EQ(joint->mMax.z, 7);
    EXPECT_EQ(joint->getMtxCalc(), nullptr);
  }
  EXPECT_FLOAT_EQ(joints[2]->getTransformInfo().mScale.x, 9);
  EXPECT_EQ(factory.create(3), nullptr);
}

TEST_F(J3DFactoryTest, MalformedJointBlocksAreRefusedWithOneLine) {
  struct Case {
    const char* what;
    void (*spoil)(jf::Bytes&);
  };
  const Case cases[] = {
      {"index past the records", [](jf::Bytes& b) { jf::write_be16(b, jf::read_be32(b, 16), 2); }},
      {"count past the index table", [](jf::Bytes& b) { jf::write_be16(b, 8, 200); }},
      {"size below the header", [](jf::Bytes& b) { jf::write_be32(b, 4, 16); }},
      {"index table past the end", [](jf::Bytes& b) { jf::write_be32(b, 16, jf::read_be32(b, 4) - 2); }},
  };
  for (const Case& c : cases) {
    jf::Bytes bytes = jf::jnt1_block({joint_record(1), joint_record(2)});
    c.spoil(bytes);
    Image block(bytes);
    const std::vector<uint8_t> before(block.data, block.data + bytes.size());
    testing_support::LogCapture log;
    J3DJointFactory factory(block.data);
    EXPECT_FALSE(factory.isValid()) << c.what;
    EXPECT_EQ(factory.create(0), nullptr) << c.what;
    EXPECT_EQ(log.count("J3DJointFactory"), 1u) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(block.data, block.data + bytes.size()), before) << c.what << ": nothing converted";
  }
}

jf::ShapeRecord shape_record(uint8_t type, std::vector<jf::MtxGroup> groups) {
  jf::ShapeRecord s;
  s.mtxType = type;
  s.desc = {{0, 1}, {9, 2}, {11, 3}};
  s.groups = groups;
  s.lists.assign(groups.size(), jf::strip_list(3));
  s.radius = 2.5f;
  s.min = {-1, -1, -1};
  s.max = {1, 2, 3};
  return s;
}

TEST_F(J3DFactoryTest, ShapesGetDescriptorsListsAndTheirCommandBuffer) {
  Image block(jf::shp1_block({shape_record(0, {{4, {}}}), shape_record(0, {{1, {}}, {2, {}}})}));
  J3DShapeFactory factory(block.data, 8);
  ASSERT_TRUE(factory.isValid());
  factory.allocVcdVatCmdBuffer(2);
  J3DShape* shape = factory.create(1, 0);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->mIndex, 1);
  EXPECT_EQ(shape->getMtxGroupNum(), 2);
  EXPECT_FLOAT_EQ(shape->mRadius, 2.5f);
  EXPECT_FLOAT_EQ(shape->mMax.z, 3);
  EXPECT_EQ(shape->getVcdVatCmd(), factory.mVcdVatCmdBuffer + 384);
  const GXVtxDescList* desc = shape->getVtxDesc();
  EXPECT_EQ(desc[0].attr, GX_VA_PNMTXIDX);
  EXPECT_EQ(desc[0].type, GX_DIRECT);
  EXPECT_EQ(desc[1].attr, GX_VA_POS);
  EXPECT_EQ(desc[2].attr, GX_VA_CLR0);
  EXPECT_EQ(desc[2].type, GX_INDEX16);
  EXPECT_EQ(desc[3].attr, GX_VA_NULL);
  EXPECT_EQ(shape->getShapeMtx(1)->getUseMtxIndex(0), 2);
  const jf::Bytes strip = jf::strip_list(3);
  ASSERT_EQ(shape->getShapeDraw(0)->getDisplayListSize(), 32u);
  EXPECT_EQ(std::memcmp(shape->getShapeDraw(0)->getDisplayList(), strip.data(), strip.size()), 0);
  // The first shape's list was converted too.
  EXPECT_EQ(factory.create(0, 0)->getVtxDesc()[1].attr, GX_VA_POS);
}

TEST_F(J3DFactoryTest, ShapeMatrixKindsByTypeAndConcatFlag) {
  struct Case {
    uint8_t type;
    uint32_t flags;
    uint32_t tag;
  };
  const Case cases[] = {
      {0, 0, 0x534D5458},    {1, 0, 0x534D5458},    {2, 0, 0x534D5458},    {3, 0, 0x534D4D4C},
      {0, 0x10, 0x534D4356}, {1, 0x10, 0x534D4242}, {2, 0x10, 0x534D5942}, {3, 0x10, 0x534D4D43},
  };
  for (const Case& c : cases) {
    Image block(jf::shp1_block({shape_record(c.type, {{3, {5, 0xFFFF, 1}}})}));
    J3DShapeFactory factory(block.data, 6);
    ASSERT_TRUE(factory.isValid());
    J3DShapeMtx* mtx = factory.newShapeMtx(c.flags, 0, 0);
    ASSERT_NE(mtx, nullptr);
    EXPECT_EQ(mtx->getType(), c.tag) << int(c.type) << " " << c.flags;
    if (c.type == 3) {
      EXPECT_EQ(mtx->getUseMtxNum(), 3);
      EXPECT_EQ(mtx->getUseMtxIndex(0), 5);
      EXPECT_EQ(mtx->getUseMtxIndex(2), 1);
    } else {
      EXPECT_EQ(mtx->getUseMtxNum(), 1);
      EXPECT_EQ(mtx->getUseMtxIndex(0), 3);
    }
  }
}

TEST_F(J3DFactoryTest, ShapeWithoutGroupsAndAWrongMatrixType) {
  Image block(jf::shp1_block({shape_record(0, {}), shape_record(7, {{0, {}}})}));
  J3DShapeFactory factory(block.data, 1);
  ASSERT_TRUE(factory.isValid());
  J3DShape* empty = factory.create(0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getMtxGroupNum(), 0);
  EXPECT_EQ(factory.calcSize(0, 0), sizeof(J3DShape));
  testing_support::LogCapture log;
  J3DShape* wrong = factory.create(1, 0x10);
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(wrong->getShapeMtx(0), nullptr);
  EXPECT_NE(wrong->getShapeDraw(0), nullptr);
  EXPECT_EQ(factory.calcSizeShapeMtx(0x10, 1), 0u);
  EXPECT_EQ(log.count("WRONG SHAPE MATRIX TYPE (J3DModelInit)"), 2u);
}

TEST_F(J3DFactoryTest, MalformedShapeBlocksAreRefusedWithOneLine) {
  struct Case {
    const char* what;
    uint32_t drawMtxNum;
    void (*spoil)(jf::Bytes&);
  };
  const Case cases[] = {
      {"draw matrix past the DRW1 count", 4, [](jf::Bytes&) {}},
      {"index past the records", 8, [](jf::Bytes& b) { jf::write_be16(b, jf::read_be32(b, jf::kShpIndex), 2); }},
      {"descriptor list without end",
       8,
       [](jf::Bytes& b) {
         const uint32_t desc = jf::read_be32(b, jf::kShpDesc);
         for (uint32_t at = desc; at < jf::read_be32(b, jf::kShpMtxTable); at += 8) {
           jf::write_be32(b, at, 9);
         }
       }},
      {"descriptor attribute out of range", 8,
       [](jf::Bytes& b) { jf::write_be32(b, jf::read_be32(b, jf::kShpDesc), 40); }},
      {"display list past the block", 8,
       [](jf::Bytes& b) { jf::write_be32(b, jf::read_be32(b, jf::kShpDLRecords) + 4, 0x100000); }},
      {"display list size past the block", 8,
       [](jf::Bytes& b) { jf::write_be32(b, jf::read_be32(b, jf::kShpDLRecords), 0xFFFFFFF0); }},
      {"groups past their table", 8,
       [](jf::Bytes& b) { jf::write_be16(b, jf::read_be32(b, jf::kShpRecords) + 2, 40); }},
      {"matrix table entry past the DRW1 count", 8,
       [](jf::Bytes& b) {
         jf::write_be16(b, jf::read_be32(b, jf::kShpIndex), 1);  // the multiple-matrix shape
         jf::write_be16(b, jf::read_be32(b, jf::kShpMtxTable) + 2, 9);
       }},
      {"size below the header", 8, [](jf::Bytes& b) { jf::write_be32(b, 4, 40); }},
  };
  for (const Case& c : cases) {
    jf::Bytes bytes = jf::shp1_block({shape_record(0, {{5, {}}}), shape_record(3, {{0, {1, 2}}})}, {0});
    c.spoil(bytes);
    Image block(bytes);
    const std::vector<uint8_t> before(block.data, block.data + bytes.size());
    testing_support::LogCapture log;
    J3DShapeFactory factory(block.data, c.drawMtxNum);
    EXPECT_FALSE(factory.isValid()) << c.what;
    EXPECT_EQ(factory.create(0, 0), nullptr) << c.what;
    EXPECT_EQ(log.count("J3DShapeFactory"), 1u) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(block.data, block.data + bytes.size()), before) << c.what << ": nothing converted";
  }
}

}  // namespace
}  // namespace j3d_factory_tests
