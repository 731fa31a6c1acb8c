#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/J3DSkinDeform.h"
#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "testing/log_capture.hpp"

namespace j3d_skin_tests {
namespace {

using j3d_rig::be16;
using j3d_rig::Rig;
using Bytes = std::vector<uint8_t>;

constexpr GXAttr kMtxIdx = static_cast<GXAttr>(0);
constexpr GXAttr kPos = static_cast<GXAttr>(9);
constexpr GXAttr kNrm = static_cast<GXAttr>(10);
constexpr GXAttr kEnd = static_cast<GXAttr>(0xFF);
constexpr GXAttrType kNone = static_cast<GXAttrType>(0);
constexpr GXAttrType kDirect = static_cast<GXAttrType>(1);
constexpr GXAttrType kIndex16 = static_cast<GXAttrType>(3);

// One shape of one matrix group over a display list, its matrix slots naming draw-matrix entries.
struct TestShape {
  TestShape(std::vector<GXVtxDescList> descriptors, const Bytes& list, std::vector<uint16_t> slots)
      : desc(std::move(descriptors)), draw(list.data(), static_cast<u32>(list.size())) {
    for (uint16_t slot : slots) {
      table.push_back(be16(slot));
    }
    mtx = std::make_unique<J3DShapeMtxMulti>(slots.empty() ? 0 : slots[0], static_cast<u16>(slots.size()),
                                             table.data());
    mtxPtr = mtx.get();
    drawPtr = &draw;
    shape.setVtxDesc(desc.data());
    shape.mMtxGroupNum = 1;
    shape.mShapeMtx = &mtxPtr;
    shape.mShapeDraw = &drawPtr;
  }
  Bytes list() const { return Bytes(draw.getDisplayList(), draw.getDisplayList() + draw.getDisplayListSize()); }

  std::vector<GXVtxDescList> desc;
  std::vector<uint16_t> table;
  std::unique_ptr<J3DShapeMtx> mtx;
  J3DShapeMtx* mtxPtr;
  J3DShapeDraw draw;
  J3DShapeDraw* drawPtr;
  J3DShape shape;
};

// A strip of vertices (matrix slot, position, normal) with the matrix index first.
Bytes strip(const std::vector<std::array<uint8_t, 3>>& vertices) {
  Bytes out = {0x98, 0, static_cast<uint8_t>(vertices.size())};
  for (const auto& v : vertices) {
    out.insert(out.end(), {static_cast<uint8_t>(v[0] * 3), 0, v[1], 0, v[2]});
  }
  return out;
}

std::vector<GXVtxDescList> skinned_desc() {
  return {{kMtxIdx, kDirect}, {kPos, kIndex16}, {kNrm, kIndex16}, {kEnd, kNone}};
}

// Two joints, the second 20 up from the first, which sits 10 along x; three positions.
struct SkinnedModel {
  SkinnedModel(u32 dataFlags, std::vector<TestShape*> shapes) : rig(2) {
    rig.chain();
    rig.joints[0].getTransformInfo().mTranslate = {10, 0, 0};
    rig.joints[1].getTransformInfo().mTranslate = {0, 20, 0};
    for (u32 i = 0; i < 3; ++i) {
      positions.push_back({static_cast<f32>(i), 1, 0});
      normals.push_back({0, 1, 0});
    }
    J3DVertexData& v = rig.data.getVertexData();
    v.mVtxNum = 3;
    v.mNrmNum = 3;
    v.mVtxPosArray = positions.data();
    v.mVtxNrmArray = normals.data();
    for (TestShape* s : shapes) {
      shapePtrs.push_back(&s->shape);
    }
    rig.data.getShapeTable().mShapeNum = static_cast<u16>(shapePtrs.size());
    rig.data.getShapeTable().mShapeNodePointer = shapePtrs.data();
    rig.data.mFlags = dataFlags;
    EXPECT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  }

  const Vec* drawn_positions() { return static_cast<const Vec*>(model.getVertexBuffer()->mCurrentVtxPos); }

  Rig rig;
  std::vector<Vec> positions;
  std::vector<Vec> normals;
  std::vector<J3DShape*> shapePtrs;
  J3DModel model;
};

void expect_positions(const Vec* actual, const std::vector<Vec>& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(actual[i].z, expected[i].z) << i;
  }
}

TEST(J3DSkinDeform, PositionsFollowTheirDrawMatrixEntries) {
  TestShape shape(skinned_desc(), strip({{0, 0, 0}, {0, 1, 1}, {1, 2, 2}}), {0, 1});
  SkinnedModel m(0, {&shape});
  J3DSkinDeform deform;
  ASSERT_EQ(m.model.setSkinDeform(&deform, 0), 0);
  EXPECT_EQ(deform.mPosUseMtx[2], 1);
  EXPECT_EQ(deform.mComplete, 1);
  m.model.calc();
  expect_positions(m.drawn_positions(), {{10, 1, 0}, {11, 1, 0}, {12, 21, 0}});
  const Vec* nrm = static_cast<const Vec*>(m.model.getVertexBuffer()->mCurrentVtxNrm);
  EXPECT_FLOAT_EQ(nrm[2].y, 1.0f);
  // The data's own arrays stay as they were.
  EXPECT_FLOAT_EQ(m.positions[2].x, 2.0f);
}

TEST(J3DSkinDeform, IntegerPositionsAreTransformedAsStored) {
  TestShape shape(skinned_desc(), strip({{0, 0, 0}, {1, 1, 1}}), {0, 1});
  SkinnedModel m(0, {&shape});
  std::vector<s16> stored = {1, 2, 3, -4, 5, 6};
  J3DVertexData& v = m.rig.data.getVertexData();
  v.mVtxNum = 2;
  v.mNrmNum = 0;
  v.mVtxNrmArray = nullptr;
  v.mVtxPosArray = stored.data();
  v.mVtxPosType = GX_S16;
  v.mVtxPosFrac = 4;  // not applied: the values are transformed as stored
  m.model.getVertexBuffer()->setVertexData(&v);
  m.rig.joints[0].getTransformInfo().mTranslate = {10.75f, 0, 0};
  J3DSkinDeform deform;
  ASSERT_EQ(m.model.setSkinDeform(&deform, 4), 0);
  m.model.calc();
  const s16* out = static_cast<const s16*>(m.model.getVertexBuffer()->mCurrentVtxPos);
  // Joint 1 sits 20 above joint 0; results are truncated towards zero.
  EXPECT_EQ(std::vector<s16>(out, out + 6), (std::vector<s16>{11, 2, 3, 6, 25, 6}));
}

TEST(J3DSkinDeform, MatrixSlotsRememberTheLastMatrixAndUnboundPositionsFallBack) {
  // Slot 1 is unused (0xFFFF) in the second shape: its vertices take the matrix slot 1 held last.
  TestShape first(skinned_desc(), strip({{1, 0, 0}}), {0, 1});
  TestShape second(skinned_desc(), strip({{1, 1, 1}}), {0, 0xFFFF});
  SkinnedModel m(0, {&first, &second});
  J3DSkinDeform deform;
  ASSERT_EQ(deform.initMtxIndexArray(&m.rig.data), 0);
  EXPECT_EQ(deform.mPosUseMtx[0], 1);
  EXPECT_EQ(deform.mPosUseMtx[1], 1);
  EXPECT_EQ(deform.mPosUseMtx[2], 0);  // never drawn
  EXPECT_EQ(deform.mComplete, 0);
}

TEST(J3DSkinDeform, DirectPositionsAreRefused) {
  TestShape shape({{kPos, kDirect}, {kEnd, kNone}}, Bytes(32, 0), {0});
  SkinnedModel m(0, {&shape});
  J3DSkinDeform deform;
  testing_support::LogCapture log;
  EXPECT_EQ(m.model.setSkinDeform(&deform, 0), 6);
  EXPECT_TRUE(log.contains("CPU Pipeline process GX_INDEX16 Data Only"));
}

TEST(J3DSkinDeform, ShapeWithoutNormalsIsMarked) {
  TestShape shape({{kMtxIdx, kDirect}, {kPos, kIndex16}, {kEnd, kNone}}, Bytes{0x98, 0, 1, 0, 0, 0}, {0});
  shape.shape.onFlag(J3DShpFlag_SkinNrmCpu);
  SkinnedModel m(0, {&shape});
  J3DSkinDeform deform;
  ASSERT_EQ(deform.initMtxIndexArray(&m.rig.data), 0);
  EXPECT_TRUE(shape.shape.checkFlag(J3DShpFlag_NoNrm));
  EXPECT_FALSE(shape.shape.checkFlag(J3DShpFlag_SkinNrmCpu));
}

TEST(J3DSkinDeform, FastSkinningRewritesListsAndSkinsPerJoint) {
  TestShape shape(skinned_desc(), strip({{0, 0, 0}, {0, 1, 1}, {1, 2, 2}}), {0, 1});
  SkinnedModel m(J3DMdlDataFlag_FastSkin, {&shape});
  J3DSkinDeform deform;
  ASSERT_EQ(m.model.setSkinDeform(&deform, 6), 0);  // the data's flag overrides the passed ones
  EXPECT_TRUE(m.model.checkFlag(J3DMdlFlag_SkinPosCpu));
  EXPECT_TRUE(m.model.checkFlag(J3DMdlFlag_SkinNrmCpu));

  Bytes expected = {0x98, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2};
  expected.resize(32, 0);
  EXPECT_EQ(shape.list(), expected);
  ASSERT_EQ(shape.desc[0].attr, kPos);
  EXPECT_EQ(shape.desc[2].attr, kEnd);
  EXPECT_EQ(deform.mSkinNList[0].mPosNum, 2);
  EXPECT_EQ(deform.mSkinNList[1].mPosNum, 1);

  m.model.calc();
  expect_positions(m.drawn_positions(), {{10, 1, 0}, {11, 1, 0}, {12, 21, 0}});
}

TEST(J3DSkinDeform, FastSkinningLeavesShapesItCannotRewrite) {
  // The second shape's list holds plain triangles; the third has its matrix index after the position.
  TestShape good(skinned_desc(), strip({{0, 0, 0}}), {0});
  Bytes triangles = strip({{0, 1, 1}});
  triangles.insert(triangles.end(), {0x90, 0, 0});
  TestShape mixed(skinned_desc(), triangles, {0});
  TestShape late({{kPos, kIndex16}, {kMtxIdx, kDirect}, {kEnd, kNone}}, Bytes{0x98, 0, 1, 0, 2, 0}, {0});
  const Bytes mixedBefore = mixed.list();
  const Bytes lateBefore = late.list();
  SkinnedModel m(J3DMdlDataFlag_FastSkin, {&good, &mixed, &late});
  J3DSkinDeform deform;
  testing_support::LogCapture log;
  ASSERT_EQ(deform.initMtxIndexArray(&m.rig.data), 0);
  deform.changeFastSkinDL(&m.rig.data);
  EXPECT_EQ(log.count("cannot be rewritten"), 2u);
  EXPECT_EQ(mixed.list(), mixedBefore);
  EXPECT_EQ(mixed.desc[0].attr, kMtxIdx);
  EXPECT_EQ(late.list(), lateBefore);
  EXPECT_EQ(late.desc[1].attr, kMtxIdx);
  EXPECT_EQ(good.desc[0].attr, kPos);
  EXPECT_EQ(good.list()[3], 0);  // the first vertex now starts with its position
}

TEST(J3DSkinDeform, EnvelopeVerticesMoveIntoBindSpaceOnce) {
  // Joint 0 moves vertex 0; envelope 0 (both joints) moves vertices 1 and 2.
  Rig rig(2, {{{0, 0.5f}, {1, 0.5f}}});
  Mtx inv;
  j3d_rig::set_translation(inv, -1, 0, 0);
  rig.set_inv_bind(0, inv);
  std::vector<Vec> positions = {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}};
  std::vector<Vec> normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  J3DVertexData& v = rig.data.getVertexData();
  v.mVtxNum = 3;
  v.mNrmNum = 3;
  v.mVtxPosArray = positions.data();
  v.mVtxNrmArray = normals.data();
  TestShape shape(skinned_desc(), strip({{0, 0, 0}, {1, 1, 1}, {1, 2, 2}}), {0, 2});
  J3DShape* shapes[] = {&shape.shape};
  rig.data.getShapeTable().mShapeNum = 1;
  rig.data.getShapeTable().mShapeNodePointer = shapes;
  J3DSkinDeform deform;
  ASSERT_EQ(deform.initMtxIndexArray(&rig.data), 0);
  deform.transformVtxPosNrm(&rig.data);
  deform.transformVtxPosNrm(&rig.data);
  EXPECT_FLOAT_EQ(positions[0].x, 1.0f);  // moved once by the inverse of the inverse bind matrix
  EXPECT_FLOAT_EQ(positions[1].x, 5.0f);  // envelope vertices stay
  ASSERT_EQ(deform.initSkinInfo(&rig.data), 0);
  EXPECT_EQ(deform.mSkinNList[0].mPosNum, 3);
  EXPECT_EQ(deform.mSkinNList[1].mPosNum, 2);
  EXPECT_FLOAT_EQ(deform.mSkinNList[1].mpPosWeight[0], 0.5f);
}

}  // namespace
}  // namespace j3d_skin_tests
