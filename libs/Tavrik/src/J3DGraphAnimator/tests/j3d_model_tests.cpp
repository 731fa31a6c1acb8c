#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/J3DSkinDeform.h"
#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DTexture.h"
#include "narwick/gd.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "testing/heap_arena.hpp"

namespace j3d_model_tests {
namespace {

using j3d_rig::be16;
using j3d_rig::Rig;

// Every allocation of the model engine comes from an engine heap, as in the game.
class HeapEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testing_support::reset_heaps(); }
};
const ::testing::Environment* const kHeapEnvironment =
    ::testing::AddGlobalTestEnvironment(new HeapEnvironment);

void expect_mtx(const f32 (*actual)[4], const Mtx expected, const std::string& what) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(actual[r][c], expected[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
    }
  }
}

Vec vec(f32 x, f32 y, f32 z) { return {x, y, z}; }

// Restores the global state's view matrix and flags.
class J3DModelTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = j3dSys; }
  void TearDown() override { j3dSys = m_saved; }

 private:
  J3DSys m_saved;
};

TEST_F(J3DModelTest, EnvelopesBlendTheirJointsThroughTheInverseBindMatrices) {
  Rig rig(2, {{{0, 0.25f}, {1, 0.75f}}});
  Mtx inv;
  j3d_rig::set_translation(inv, 0, 0, -4);
  rig.set_inv_bind(1, inv);
  J3DMtxBuffer buffer;
  ASSERT_EQ(buffer.create(&rig.data, 1), 0);
  j3d_rig::set_translation(buffer.getAnmMtx(0), 8, 0, 0);
  j3d_rig::set_translation(buffer.getAnmMtx(1), 0, 4, 0);
  buffer.setScaleFlag(0, 1);
  buffer.setScaleFlag(1, 0);
  buffer.calcWeightEnvelopeMtx();
  Mtx expected;
  j3d_rig::set_translation(expected, 2, 3, -3);
  expect_mtx(buffer.getWeightAnmMtx(0), expected, "envelope");
  EXPECT_EQ(buffer.getEnvScaleFlag(0), 0);
}

TEST_F(J3DModelTest, DrawMatrixModes) {
  // Three joint entries and five envelopes.
  Rig rig(3, {{{0, 1}}, {{1, 1}}, {{2, 1}}, {{0, 0.5f}, {1, 0.5f}}, {{2, 1}}});
  J3DMtxBuffer buffer;
  ASSERT_EQ(buffer.create(&rig.data, 1), 0);
  for (u16 j = 0; j < 3; ++j) {
    j3d_rig::set_translation(buffer.getAnmMtx(j), j + 1.0f, 0, 0);
  }
  for (u16 e = 0; e < 5; ++e) {
    j3d_rig::set_translation(buffer.getWeightAnmMtx(e), 0, e + 1.0f, 0);
  }
  const Mtx base = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  buffer.calcDrawMtx(1, j3dDefaultScale, base);
  for (u16 j = 0; j < 3; ++j) {
    expect_mtx(buffer.getDrawMtx(j), buffer.getAnmMtx(j), "joint entry " + std::to_string(j));
  }
  for (u16 e = 0; e < 5; ++e) {
    expect_mtx(buffer.getDrawMtx(3 + e), buffer.getWeightAnmMtx(e), "envelope entry " + std::to_string(e));
  }

  Mtx view;
  j3d_rig::set_translation(view, 0, 0, -10);
  j3dSys.setViewMtx(view);
  buffer.calcDrawMtx(0, j3dDefaultScale, base);
  Mtx expected;
  j3d_rig::set_translation(expected, 2, 0, -10);
  expect_mtx(buffer.getDrawMtx(1), expected, "view x joint");
  j3d_rig::set_translation(expected, 0, 5, -10);
  expect_mtx(buffer.getDrawMtx(7), expected, "view x envelope");

  // Own view: the base scale and matrix apply per view.
  Mtx placed;
  j3d_rig::set_translation(placed, 100, 0, 0);
  buffer.calcDrawMtx(2, Vec{2, 2, 2}, placed);
  const Mtx scaled = {{2, 0, 0, 102}, {0, 2, 0, 0}, {0, 0, 2, -10}};
  expect_mtx(buffer.getDrawMtx(0), scaled, "own view");
}

TEST_F(J3DModelTest, NormalMatricesCopiedOrInverseTransposed) {
  Rig rig(2, {{{0, 0.5f}, {1, 0.5f}}, {{0, 1}}});
  J3DMtxBuffer buffer;
  ASSERT_EQ(buffer.create(&rig.data, 1), 0);
  const Mtx scaled = {{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}};
  for (u16 i = 0; i < 4; ++i) {
    C_MTXCopy(scaled, buffer.getDrawMtx(i));
  }
  buffer.setScaleFlag(0, 1);
  buffer.setScaleFlag(1, 0);
  buffer.mEvlpScaleFlagArray[0] = 0;
  buffer.mEvlpScaleFlagArray[1] = 1;
  buffer.calcNrmMtx();
  Mtx33* nrm = buffer.getNrmMtxPtr();
  EXPECT_FLOAT_EQ(nrm[0][1][1], 4.0f);       // an unscaled joint copies its 3x3 part
  EXPECT_FLOAT_EQ(nrm[1][1][1], 0.25f);      // a scaled one gets the inverse transpose
  EXPECT_FLOAT_EQ(nrm[2][2][2], 0.125f);     // an envelope with a scaled joint
  EXPECT_FLOAT_EQ(nrm[3][0][0], 2.0f);       // an envelope of unscaled joints
}

TEST_F(J3DModelTest, BillboardNormalIsTheReciprocalDiagonal) {
  Rig rig(2);
  rig.joints[0].setMtxType(1);
  rig.joints[1].setMtxType(2);
  J3DMtxBuffer buffer;
  ASSERT_EQ(buffer.create(&rig.data, 1), 0);
  const Mtx turned = {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 4, 3}};
  C_MTXCopy(turned, buffer.getDrawMtx(0));
  C_MTXCopy(turned, buffer.getDrawMtx(1));
  buffer.calcBBoardMtx();
  const Mtx billboard = {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 4, 3}};
  expect_mtx(buffer.getDrawMtx(0), billboard, "billboard");
  Mtx33* nrm = buffer.getNrmMtxPtr();
  EXPECT_FLOAT_EQ(nrm[0][0][0], 0.5f);
  EXPECT_FLOAT_EQ(nrm[0][1][1], 0.5f);
  EXPECT_FLOAT_EQ(nrm[0][2][2], 0.25f);
  EXPECT_FLOAT_EQ(nrm[0][0][1], 0.0f);
  EXPECT_NEAR(buffer.getDrawMtx(1)[0][0], 2.0f, 0.01f);  // the Y billboard keeps the column lengths
}

TEST_F(J3DModelTest, DataWithoutDrawMatricesSharesTheStaticOnes) {
  Rig rig(2);
  rig.data.mFlags = J3DMdlDataFlag_NoUseDrawMtx;
  rig.data.setBumpFlag(1);
  J3DMtxBuffer buffer;
  ASSERT_EQ(buffer.create(&rig.data, 2), 0);
  for (u32 view = 0; view < 2; ++view) {
    buffer.setCurrentViewNo(view);
    EXPECT_EQ(buffer.getDrawMtxPtr(), &J3DMtxBuffer::sNoUseDrawMtx);
    EXPECT_EQ(buffer.getNrmMtxPtr(), &J3DMtxBuffer::sNoUseNrmMtx);
    buffer.swapDrawMtx();
    EXPECT_EQ(buffer.getDrawMtxPtr(), &J3DMtxBuffer::sNoUseDrawMtx);
  }
  EXPECT_EQ(buffer.mBumpMtxArr[1], nullptr);
  EXPECT_EQ(rig.data.checkBumpFlag(), 0);
}

// A material that remembers the matrix it was computed with.
class RecordingMaterial : public J3DMaterial {
 public:
  void calc(const Mtx m) override { C_MTXCopy(m, seen); }
  Mtx seen = {};
};

TEST_F(J3DModelTest, CalcMaterialUsesTheJointsAnimationMatrix) {
  Rig rig(2);
  rig.chain();
  rig.joints[1].getTransformInfo().mTranslate = {3, 0, 0};
  RecordingMaterial material;
  J3DMaterial* materials[] = {&material};
  material.setJoint(&rig.joints[1]);
  rig.data.getMaterialTable().mMaterialNum = 1;
  rig.data.getMaterialTable().mMaterialNodePointer = materials;
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  model.calc();
  model.calcMaterial();
  expect_mtx(material.seen, model.getMtxBuffer()->getAnmMtx(1), "material matrix");
  EXPECT_FLOAT_EQ(material.seen[0][3], 3.0f);
  EXPECT_EQ(j3dSys.mMatPacket, model.getMatPacket(0));
}

TEST_F(J3DModelTest, OwnViewRefreshesTheInternalViewWithoutDrawMatrices) {
  Rig rig(1);
  rig.data.mFlags = J3DMdlDataFlag_NoUseDrawMtx;
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 2, 1), 0);
  EXPECT_EQ(model.getMtxCalcMode(), 2u);
  Mtx view;
  j3d_rig::set_translation(view, 0, 0, -5);
  j3dSys.setViewMtx(view);
  Mtx base;
  j3d_rig::set_translation(base, 1, 2, 3);
  model.setBaseTRMtx(base);
  model.setBaseScale(Vec{2, 2, 2});
  model.calc();
  model.viewCalc();
  const Mtx expected = {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, -2}};
  expect_mtx(model.getInternalViewMtx(), expected, "internal view");
}

TEST_F(J3DModelTest, ViewCalcFillsTheCurrentViewsDrawAndNormalMatrices) {
  Rig rig(1);
  rig.joints[0].getTransformInfo().mTranslate = {1, 0, 0};
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  Mtx view;
  j3d_rig::set_translation(view, 0, 0, -5);
  j3dSys.setViewMtx(view);
  model.calc();
  model.viewCalc();
  const Mtx expected = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, -5}};
  expect_mtx(model.getMtxBuffer()->getDrawMtx(0), expected, "draw");
  EXPECT_FLOAT_EQ(model.getMtxBuffer()->getNrmMtxPtr()[0][0][0], 1.0f);
}

// A texgen block with a texture matrix in slot 1 only.
class SlotOneTexGen : public J3DTexGenBlock {
 public:
  J3DTexMtx* getTexMtx(u32 slot) override { return slot == 1 ? &mtx : nullptr; }
  u32 getType() override { return J3DBlockTag('T', 'E', 'S', 'T'); }
  J3DTexMtx mtx;
};

TEST_F(J3DModelTest, DiffTexMtxCopiesTextureMatricesIntoThePacketsObject) {
  Rig rig(1);
  J3DMaterial material;
  SlotOneTexGen texGen;
  material.mTexGenBlock = &texGen;
  material.setJoint(&rig.joints[0]);
  J3DShape shape;
  shape.mIndex = 0;
  shape.setMaterial(&material);
  material.setShape(&shape);
  J3DMaterial* materials[] = {&material};
  J3DShape* shapes[] = {&shape};
  rig.data.getMaterialTable().mMaterialNum = 1;
  rig.data.getMaterialTable().mMaterialNodePointer = materials;
  rig.data.getShapeTable().mShapeNum = 1;
  rig.data.getShapeTable().mShapeNodePointer = shapes;
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  EXPECT_EQ(model.getMatPacket(0)->mpInitShapePacket, model.getShapePacket(0));
  Mtx slots[2] = {};
  J3DTexMtxObj obj;
  obj.mpTexMtx = slots;
  obj.mTexMtxNum = 2;
  model.getShapePacket(0)->mpTexMtxObj = &obj;
  j3d_rig::set_translation(texGen.mtx.mMtx, 0.5f, 0.25f, 0);
  model.calc();
  model.calcDiffTexMtx();
  expect_mtx(slots[1], texGen.mtx.mMtx, "slot 1");
  EXPECT_EQ(slots[0][0][0], 0.0f);
}

// A TEV block that remembers the GD list it converted.
class ListTevBlock : public J3DTevBlock {
 public:
  void indexToPtr() override { seen = *__GDCurrentDL; }
  void ptrToIndex() override { seen = *__GDCurrentDL; }
  u32 getType() override { return J3DBlockTag('T', 'E', 'S', 'T'); }
  GDLObj seen{};
};

TEST_F(J3DModelTest, TextureIndexConversionsRunOverTheMaterialsLists) {
  Rig rig(1);
  J3DMaterial material;
  ListTevBlock tev;
  material.mTevBlock = &tev;
  material.setJoint(&rig.joints[0]);
  ASSERT_EQ(material.newSingleSharedDisplayList(64), 0);
  material.getSharedDisplayListObj()->mSize = 40;
  J3DMaterial* materials[] = {&material};
  rig.data.getMaterialTable().mMaterialNum = 1;
  rig.data.getMaterialTable().mMaterialNodePointer = materials;

  rig.data.indexToPtr();
  EXPECT_EQ(tev.seen.bufStart, material.getSharedDisplayListObj()->getDisplayList(0));
  EXPECT_EQ(tev.seen.bufLength, 40u);
  EXPECT_EQ(__GDCurrentDL, nullptr);

  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  J3DDisplayListObj* own = model.getMatPacket(0)->getDisplayListObj();
  ASSERT_NE(own, nullptr);
  own->mSize = 32;
  model.ptrToIndex();
  EXPECT_EQ(tev.seen.bufStart, own->getDisplayList(0));
  EXPECT_EQ(tev.seen.bufLength, 32u);
}

// Vertex data with `count` positions and normals.
struct Vertices {
  explicit Vertices(u32 count) : positions(count), normals(count) {
    for (u32 i = 0; i < count; ++i) {
      positions[i] = vec(static_cast<f32>(i), 1, 0);
      normals[i] = vec(0, 1, 0);
    }
  }
  void attach(J3DModelData& data) {
    J3DVertexData& v = data.getVertexData();
    v.mVtxNum = static_cast<u32>(positions.size());
    v.mNrmNum = static_cast<u32>(normals.size());
    v.mVtxPosArray = positions.data();
    v.mVtxNrmArray = normals.data();
  }
  std::vector<Vec> positions;
  std::vector<Vec> normals;
};

TEST_F(J3DModelTest, SkinDeformFlagTable) {
  struct Case {
    bool fast;
    u32 flags;
    bool positions;
    bool normals;
  };
  const Case cases[] = {
      {false, 0, true, true},  {false, 2, false, true}, {false, 4, true, false},
      {false, 6, false, false}, {true, 6, true, true},   {true, 2, true, true},
  };
  for (const Case& c : cases) {
    Rig rig(1);
    Vertices vertices(4);
    vertices.attach(rig.data);
    rig.data.mFlags = c.fast ? static_cast<u32>(J3DMdlDataFlag_FastSkin) : 0u;
    J3DModel model;
    ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
    J3DSkinDeform deform;
    EXPECT_EQ(model.setSkinDeform(&deform, c.flags), 0);
    const std::string what = std::to_string(c.fast) + "/" + std::to_string(c.flags);
    EXPECT_EQ(model.checkFlag(J3DMdlFlag_SkinPosCpu), c.positions) << what;
    EXPECT_EQ(model.checkFlag(J3DMdlFlag_SkinNrmCpu), c.normals) << what;
    J3DVertexBuffer* buffer = model.getVertexBuffer();
    EXPECT_EQ(buffer->mTransformedVtxPosArray[1] != nullptr, c.positions) << what;
    EXPECT_EQ(buffer->mTransformedVtxNrmArray[1] != nullptr, c.normals) << what;
  }
}

TEST_F(J3DModelTest, SkinDeformWithoutDeformerClearsTheSkinBits) {
  Rig rig(1);
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  model.onFlag(J3DMdlFlag_SkinPosCpu | J3DMdlFlag_SkinNrmCpu);
  EXPECT_EQ(model.setSkinDeform(nullptr, 0), 5);
  EXPECT_FALSE(model.checkFlag(J3DMdlFlag_SkinPosCpu));
  EXPECT_FALSE(model.checkFlag(J3DMdlFlag_SkinNrmCpu));
}

TEST_F(J3DModelTest, LocalVertexCopies) {
  Rig rig(1);
  Vertices vertices(3);
  vertices.attach(rig.data);
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&rig.data, 0, 1), 0);
  J3DVertexBuffer* buffer = model.getVertexBuffer();
  ASSERT_EQ(buffer->copyLocalVtxArray(0), 0);
  EXPECT_EQ(buffer->mVtxPosArray[0], vertices.positions.data());
  ASSERT_NE(buffer->mVtxPosArray[1], nullptr);
  EXPECT_NE(buffer->mVtxPosArray[1], vertices.positions.data());
  EXPECT_EQ(std::memcmp(buffer->mVtxPosArray[1], vertices.positions.data(), 36), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer->mVtxPosArray[1]) % 32, 0u);

  J3DVertexBuffer both;
  both.setVertexData(&rig.data.getVertexData());
  ASSERT_EQ(both.copyLocalVtxArray(1 | 4), 0);
  EXPECT_NE(both.mVtxPosArray[0], vertices.positions.data());
  EXPECT_NE(both.mVtxPosArray[1], both.mVtxPosArray[0]);
  EXPECT_EQ(both.mVtxNrmArray[0], vertices.normals.data());  // bit 2 keeps the data's normals
  EXPECT_EQ(both.mVtxNrmArray[1], vertices.normals.data());
}

// In a child process whose address space is capped just above its current size, so that the copy of
// a normal array larger than any heap (which the program-wide allocator then asks of the system)
// fails after the two position copies were made.
}  // namespace
int roll_back_in_capped_child() {
  Rig rig(1);
  Vertices vertices(3);
  vertices.attach(rig.data);
  J3DVertexBuffer buffer;
  buffer.setVertexData(&rig.data.getVertexData());
  rig.data.getVertexData().mNrmNum = 0x20000000u;  // 6 GiB of normals
  void* const before[4] = {buffer.mVtxPosArray[0], buffer.mVtxPosArray[1], buffer.mVtxNrmArray[0],
                           buffer.mVtxNrmArray[1]};
  const s32 freeBefore = JKRHeap::getCurrentHeap()->getTotalFreeSize();
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) {
      pages = 0;
    }
    std::fclose(statm);
  }
  const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
  const rlimit limit = {cap, cap};
  if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
    return 2;
  }
  if (buffer.copyLocalVtxArray(1) != 4) {
    return 3;
  }
  const bool restored = buffer.mVtxPosArray[0] == before[0] && buffer.mVtxPosArray[1] == before[1] &&
                        buffer.mVtxNrmArray[0] == before[2] && buffer.mVtxNrmArray[1] == before[3];
  if (!restored) {
    return 4;
  }
  // The two position copies went back to the heap.
  return JKRHeap::getCurrentHeap()->getTotalFreeSize() == freeBefore ? 0 : 5;
}

namespace {
using J3DModelDeathTest = J3DModelTest;

TEST_F(J3DModelDeathTest, LocalVertexCopyRollsBackWhenNormalsFail) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space cap does not work with the address sanitizer's shadow memory";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(roll_back_in_capped_child()), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace j3d_model_tests
