#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "testing/heap_arena.hpp"

namespace j3d_entry_tests {
namespace {

using j3d_rig::Rig;

// What the packets did with the materials and shapes, in order.
std::vector<std::string> g_events;

class CountingMaterial : public J3DMaterial {
 public:
  void calc(const Mtx) override { g_events.push_back("calc"); }
  void load() override { g_events.push_back("load"); }
  void makeDisplayList() override { g_events.push_back("makeDL"); }
};

class CountingShape : public J3DShape {
 public:
  void drawFast() const override {
    seenModel = j3dSys.mModel;
    seenFlags = mFlags;
    seenLOD = J3DShapeMtx::sLODFlag;
    g_events.push_back("shape " + std::to_string(mIndex));
  }
  void draw() const override { g_events.push_back("shape draw " + std::to_string(mIndex)); }
  mutable J3DModel* seenModel = nullptr;
  mutable u32 seenFlags = 0;
  mutable bool seenLOD = false;
};

// One joint carrying `count` materials, each with its own shape.
struct Scene {
  explicit Scene(u16 count, s32 sortKey = 5) : rig(1), materials(count), shapes(count) {
    for (u16 i = 0; i < count; ++i) {
      materials[i].mIndex = i;
      materials[i].mSortKey = static_cast<u32>(sortKey + i);
      materials[i].setJoint(&rig.joints[0]);
      materials[i].setShape(&shapes[i]);
      shapes[i].mIndex = i;
      shapes[i].setMaterial(&materials[i]);
      materialPtrs.push_back(&materials[i]);
      shapePtrs.push_back(&shapes[i]);
    }
    for (u16 i = count; i-- > 0;) {
      rig.joints[0].addMesh(&materials[i]);
    }
    rig.data.getMaterialTable().mMaterialNum = count;
    rig.data.getMaterialTable().mMaterialNodePointer = materialPtrs.data();
    rig.data.getShapeTable().mShapeNum = count;
    rig.data.getShapeTable().mShapeNodePointer = shapePtrs.data();
  }
  Rig rig;
  std::vector<CountingMaterial> materials;
  std::vector<CountingShape> shapes;
  std::vector<J3DMaterial*> materialPtrs;
  std::vector<J3DShape*> shapePtrs;
};

class J3DEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    m_saved = j3dSys;
    ASSERT_EQ(m_opaque.allocBuffer(32), 0);
    ASSERT_EQ(m_translucent.allocBuffer(32), 0);
    j3dSys.setDrawBuffer(&m_opaque, 0);
    j3dSys.setDrawBuffer(&m_translucent, 1);
    g_events.clear();
  }
  void TearDown() override { j3dSys = m_saved; }

  static u32 bucket_packets(const J3DDrawBuffer& buffer) {
    u32 count = 0;
    for (u32 b = 0; b < buffer.getBufSize(); ++b) {
      for (J3DPacket* p = buffer.getBucket(b); p != nullptr; p = p->mpNextPacket) {
        ++count;
      }
    }
    return count;
  }

  J3DDrawBuffer m_opaque;
  J3DDrawBuffer m_translucent;

 private:
  J3DSys m_saved;
};

TEST_F(J3DEntryTest, TwoModelsOnSharedDataMergeUnderOneMaterialLoad) {
  Scene scene(1);
  J3DModel first;
  J3DModel second;
  ASSERT_EQ(first.entryModelData(&scene.rig.data, 0, 1), 0);
  ASSERT_EQ(second.entryModelData(&scene.rig.data, 0, 1), 0);
  first.calc();
  second.calc();
  first.entry();
  second.entry();
  // The second model's material computes but writes no display list: its packet merged.
  EXPECT_EQ(g_events, (std::vector<std::string>{"calc", "makeDL", "calc"}));
  EXPECT_EQ(bucket_packets(m_opaque), 1u);
  EXPECT_EQ(bucket_packets(m_translucent), 0u);

  g_events.clear();
  m_opaque.draw();
  EXPECT_EQ(g_events, (std::vector<std::string>{"load", "shape 0", "shape 0"}));
  EXPECT_EQ(J3DShape::sOldVcdVatCmd, nullptr);
  // The shape packets draw last-entered first, each with its own model current.
  EXPECT_EQ(scene.shapes[0].seenModel, &first);
}

TEST_F(J3DEntryTest, EntryRoutesByMaterialModeAndSkipsHiddenShapes) {
  Scene scene(3);
  scene.materials[1].mMaterialMode = 4;  // translucent
  scene.shapes[2].hide();
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&scene.rig.data, 0, 1), 0);
  model.calc();
  model.entry();
  EXPECT_EQ(bucket_packets(m_opaque), 1u);
  EXPECT_EQ(bucket_packets(m_translucent), 1u);
  EXPECT_EQ(m_opaque.mpZMtx, model.getMtxBuffer()->getAnmMtx(0));
  EXPECT_EQ(m_translucent.mpZMtx, model.getMtxBuffer()->getAnmMtx(0));
  EXPECT_EQ(model.getMatPacket(0)->getShapePacket(), model.getShapePacket(0));
  EXPECT_EQ(j3dSys.mMatPacket, model.getMatPacket(1));
}

TEST_F(J3DEntryTest, LockedPacketsSkipAnimationAndCalculation) {
  Scene scene(1);
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&scene.rig.data, 0, 1), 0);
  model.lock();
  model.calc();
  model.entry();
  EXPECT_EQ(g_events, (std::vector<std::string>{"makeDL"}));
}

TEST_F(J3DEntryTest, NegativeSortKeysAreNeverMerged) {
  Scene scene(1, -1);
  J3DModel first;
  J3DModel second;
  ASSERT_EQ(first.entryModelData(&scene.rig.data, 0, 1), 0);
  ASSERT_EQ(second.entryModelData(&scene.rig.data, 0, 1), 0);
  first.entry();
  second.entry();
  EXPECT_EQ(bucket_packets(m_opaque), 2u);
  EXPECT_EQ(m_opaque.getBucket(0), second.getMatPacket(0));
}

TEST_F(J3DEntryTest, PrepareDrawCopiesTheModelsSkinningBitsAndMatrices) {
  struct Case {
    u32 modelFlags;
    u32 shapeFlags;
    u32 expectedSkinBits;
    bool lod;
  };
  const Case cases[] = {
      {0, 0, 0, false},
      {J3DMdlFlag_SkinPosCpu, 0, J3DShpFlag_SkinPosCpu, false},
      {J3DMdlFlag_SkinNrmCpu | J3DMdlFlag_EnableLOD, 0, J3DShpFlag_SkinNrmCpu, true},
      {J3DMdlFlag_SkinPosCpu | J3DMdlFlag_SkinNrmCpu, J3DShpFlag_NoNrm, J3DShpFlag_SkinPosCpu, false},
      {0, J3DShpFlag_SkinPosCpu | J3DShpFlag_SkinNrmCpu, 0, false},
  };
  for (const Case& c : cases) {
    Scene scene(1);
    J3DModel model;
    ASSERT_EQ(model.entryModelData(&scene.rig.data, 0, 1), 0);
    model.mFlags = (model.mFlags & ~0x1Fu) | c.modelFlags;
    scene.shapes[0].mFlags = c.shapeFlags;
    J3DShapePacket* packet = model.getShapePacket(0);
    packet->drawFast();
    EXPECT_EQ(scene.shapes[0].seenFlags & (J3DShpFlag_SkinPosCpu | J3DShpFlag_SkinNrmCpu), c.expectedSkinBits)
        << c.modelFlags << " " << c.shapeFlags;
    EXPECT_EQ(scene.shapes[0].seenLOD, c.lod);
    EXPECT_EQ(j3dSys.mShapePacket, packet);
    EXPECT_EQ(scene.shapes[0].mDrawMtx, model.getMtxBuffer()->getDrawMtxPtrPtr());
    EXPECT_EQ(scene.shapes[0].mNrmMtx, model.getMtxBuffer()->getNrmMtxPtrPtr());
    EXPECT_EQ(scene.shapes[0].mCurrentViewNo, &model.getMtxBuffer()->mCurrentViewNo);
    EXPECT_EQ(scene.shapes[0].mScaleFlagArray, model.getMtxBuffer()->getScaleFlagArray());
  }
}

TEST_F(J3DEntryTest, ShapePacketsWithTheNoDrawFlagOrNoShapeDrawNothing) {
  Scene scene(1);
  J3DModel model;
  ASSERT_EQ(model.entryModelData(&scene.rig.data, 0, 1), 0);
  J3DShapePacket* packet = model.getShapePacket(0);
  packet->mFlags |= J3DDrawPacketFlag_NoDraw;
  packet->drawFast();
  packet->draw();
  EXPECT_TRUE(g_events.empty());
  packet->mFlags = 0;
  packet->draw();
  EXPECT_EQ(g_events, (std::vector<std::string>{"shape draw 0"}));
  J3DShapePacket bare;
  bare.draw();
  bare.drawFast();
  EXPECT_EQ(g_events.size(), 1u);
}

}  // namespace
}  // namespace j3d_entry_tests
