#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/J3DShapeTable.h"
#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTransform.h"

namespace j3d_joint_tests {
namespace {

using j3d_rig::be16;
using j3d_rig::Rig;

// A matrix buffer with animation matrices for the rig's joints.
struct Buffer {
  explicit Buffer(Rig& rig) { EXPECT_EQ(buffer.createAnmMtx(&rig.data), 0); }
  J3DMtxBuffer buffer;
};

void expect_mtx(const Mtx actual, const std::vector<float>& rows, const std::string& what) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(actual[r][c], rows[r * 4 + c], 1e-5f) << what << " [" << r << "][" << c << "]";
    }
  }
}

TEST(J3DJointCalc, BasicScaleTwoThenHalfGivesFlagOne) {
  Rig rig(2);
  rig.chain();
  rig.joints[0].getTransformInfo().mScale = {2, 2, 2};
  rig.joints[1].getTransformInfo().mScale = {0.5f, 0.5f, 0.5f};
  rig.joints[1].getTransformInfo().mTranslate = {1, 0, 0};
  Buffer b(rig);
  Mtx base;
  C_MTXIdentity(base);
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, base);
  EXPECT_EQ(b.buffer.getScaleFlag(0), 0);
  EXPECT_EQ(b.buffer.getScaleFlag(1), 1);
  // The child's own 0.5 is not applied: it keeps the parent's scale and moves in its space.
  expect_mtx(b.buffer.getAnmMtx(1), {2, 0, 0, 2, 0, 2, 0, 0, 0, 0, 2, 0}, "child");
}

TEST(J3DJointCalc, SoftimageScalesTranslationsByTheAccumulatedScale) {
  Rig rig(2);
  rig.chain();
  J3DMtxCalcSoftimage soft;
  rig.data.getJointTree().setBasicMtxCalc(&soft);
  rig.joints[0].getTransformInfo().mScale = {2, 3, 4};
  rig.joints[1].getTransformInfo().mTranslate = {1, 1, 1};
  Buffer b(rig);
  Mtx base;
  C_MTXIdentity(base);
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, base);
  expect_mtx(b.buffer.getAnmMtx(0), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0}, "parent");
  expect_mtx(b.buffer.getAnmMtx(1), {2, 0, 0, 2, 0, 3, 0, 3, 0, 0, 4, 4}, "child");
  EXPECT_EQ(b.buffer.getScaleFlag(1), 0);
}

TEST(J3DJointCalc, MayaScaleCompensation) {
  Rig rig(3);
  rig.chain();
  J3DMtxCalcMaya maya;
  rig.data.getJointTree().setBasicMtxCalc(&maya);
  rig.joints[0].getTransformInfo().mScale = {2, 2, 2};
  rig.joints[1].mScaleCompensate = 1;
  rig.joints[1].getTransformInfo().mTranslate = {1, 0, 0};
  rig.joints[2].getTransformInfo().mTranslate = {0, 1, 0};
  Buffer b(rig);
  Mtx base;
  C_MTXIdentity(base);
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, base);
  EXPECT_EQ(b.buffer.getScaleFlag(0), 0);
  EXPECT_EQ(b.buffer.getScaleFlag(1), 1);
  // Rotation part divided back to unit scale; the translation still moves in the parent's space.
  expect_mtx(b.buffer.getAnmMtx(1), {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0}, "compensated");
  expect_mtx(b.buffer.getAnmMtx(2), {1, 0, 0, 2, 0, 1, 0, 1, 0, 0, 1, 0}, "below it");
}

TEST(J3DJointCalc, BaseScaleAndMatrixStartTheWalk) {
  Rig rig(1);
  Buffer b(rig);
  Mtx base;
  j3d_rig::set_translation(base, 5, 6, 7);
  rig.data.getJointTree().calc(&b.buffer, Vec{2, 2, 2}, base);
  expect_mtx(b.buffer.getAnmMtx(0), {2, 0, 0, 5, 0, 2, 0, 6, 0, 0, 2, 7}, "root");
}

// Records which calculator ran for which joint.
class RecordingCalc : public J3DMtxCalc {
 public:
  RecordingCalc(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  void init(const Vec&, const Mtx&) override {}
  void calc() override {
    m_log->push_back(m_name + std::to_string(J3DMtxCalc::getJoint()->getJntNo()));
    C_MTXIdentity(J3DMtxCalc::getMtxBuffer()->getAnmMtx(J3DMtxCalc::getJoint()->getJntNo()));
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

TEST(J3DJointCalc, OwnCalculatorHoldsForItsSubtreeOnly) {
  // 0 -> (1 -> 2), 3
  Rig rig(4);
  rig.joints[0].appendChild(&rig.joints[1]);
  rig.joints[1].appendChild(&rig.joints[2]);
  rig.joints[0].appendChild(&rig.joints[3]);
  std::vector<std::string> log;
  RecordingCalc basic("b", &log);
  RecordingCalc own("o", &log);
  rig.data.getJointTree().setBasicMtxCalc(&basic);
  rig.joints[1].setMtxCalc(&own);
  Buffer b(rig);
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, j3dDefaultMtx);
  EXPECT_EQ(log, (std::vector<std::string>{"b0", "o1", "o2", "b3"}));
  EXPECT_EQ(J3DJoint::mCurrentMtxCalc, &basic);
}

struct CallbackRecord {
  u16 joint;
  int timing;
  float currentX;
};
std::vector<CallbackRecord> gCallbacks;

int record_callback(J3DJoint* joint, int timing) {
  gCallbacks.push_back({joint->getJntNo(), timing, J3DSys::mCurrentMtx[0][3]});
  return 0;
}

TEST(J3DJointCalc, CallbackSeesBeforeAndAfterTheChildren) {
  Rig rig(2);
  rig.chain();
  rig.joints[0].getTransformInfo().mTranslate = {1, 0, 0};
  rig.joints[1].getTransformInfo().mTranslate = {10, 0, 0};
  rig.joints[0].setCallBack(&record_callback);
  rig.joints[1].setCallBack(&record_callback);
  Buffer b(rig);
  gCallbacks.clear();
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, j3dDefaultMtx);
  ASSERT_EQ(gCallbacks.size(), 4u);
  EXPECT_EQ(gCallbacks[0].joint, 0);
  EXPECT_EQ(gCallbacks[0].timing, 0);
  EXPECT_FLOAT_EQ(gCallbacks[0].currentX, 1);
  EXPECT_EQ(gCallbacks[1].joint, 1);
  EXPECT_EQ(gCallbacks[1].timing, 0);
  EXPECT_FLOAT_EQ(gCallbacks[1].currentX, 11);
  // After its children a joint sees its parent's running matrix again.
  EXPECT_EQ(gCallbacks[2].joint, 1);
  EXPECT_EQ(gCallbacks[2].timing, 1);
  EXPECT_FLOAT_EQ(gCallbacks[2].currentX, 1);
  EXPECT_EQ(gCallbacks[3].joint, 0);
  EXPECT_EQ(gCallbacks[3].timing, 1);
  EXPECT_FLOAT_EQ(gCallbacks[3].currentX, 0);
}

// An animation that moves every joint to x = its number.
class SlideAnm : public J3DAnmTransform {
 public:
  void getTransform(u16 joint, J3DTransformInfo* info) const override {
    *info = j3dDefaultTransformInfo;
    info->mTranslate.x = joint;
  }
};

TEST(J3DJointCalc, AnimationCalculatorReadsTheAnimation) {
  Rig rig(2);
  rig.chain();
  SlideAnm anm;
  J3DMtxCalcAnimationMaya calc(&anm);
  rig.data.getJointTree().setBasicMtxCalc(&calc);
  Buffer b(rig);
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, j3dDefaultMtx);
  EXPECT_FLOAT_EQ(b.buffer.getAnmMtx(1)[0][3], 1);
  calc.setAnmTransform(nullptr);
  rig.joints[1].getTransformInfo().mTranslate = {4, 0, 0};
  rig.data.getJointTree().calc(&b.buffer, j3dDefaultScale, j3dDefaultMtx);
  EXPECT_FLOAT_EQ(b.buffer.getAnmMtx(1)[0][3], 4);
}

TEST(J3DJointTree, MakeHierarchyAndImportantMatrices) {
  Rig rig(3, {{{0, 0.25f}, {2, 0.75f}}, {{1, 0.5f}, {2, 0.5f}}, {}});
  J3DMaterial materials[2];
  J3DMaterial* materialPtrs[2] = {&materials[0], &materials[1]};
  J3DShape shapes[1];
  J3DShape* shapePtrs[1] = {&shapes[0]};
  J3DMaterialTable materialTable;
  materialTable.mMaterialNum = 2;
  materialTable.mMaterialNodePointer = materialPtrs;
  J3DShapeTable shapeTable;
  shapeTable.mShapeNum = 1;
  shapeTable.mShapeNodePointer = shapePtrs;
  // joint 0 { joint 1 { material 0, shape 0, material 1 }, joint 2 }
  const J3DModelHierarchy records[] = {{be16(0x10), be16(0)}, {be16(1), 0},           {be16(0x10), be16(1)},
                                       {be16(1), 0},          {be16(0x11), be16(0)}, {be16(0x12), be16(0)},
                                       {be16(0x11), be16(1)}, {be16(2), 0},           {be16(0x10), be16(2)},
                                       {be16(2), 0},          {be16(0x10), be16(9)}, {be16(0x11), be16(7)},
                                       {0, 0}};
  J3DJointTree& tree = rig.data.getJointTree();
  tree.mRootNode = nullptr;
  const J3DModelHierarchy* cursor = records;
  tree.makeHierarchy(nullptr, &cursor, &materialTable, &shapeTable);
  EXPECT_EQ(tree.getRootNode(), &rig.joints[0]);
  EXPECT_EQ(rig.joints[0].getChild(), &rig.joints[1]);
  EXPECT_EQ(rig.joints[1].getYounger(), &rig.joints[2]);
  EXPECT_EQ(rig.joints[1].getMesh(), &materials[1]);
  EXPECT_EQ(materials[1].getNext(), &materials[0]);
  EXPECT_EQ(materials[0].getJoint(), &rig.joints[1]);
  EXPECT_EQ(materials[0].getShape(), &shapes[0]);
  EXPECT_EQ(shapes[0].getMaterial(), &materials[0]);
  EXPECT_EQ(rig.joints[0].getYounger(), nullptr);  // records naming joints or materials past the tables

  tree.findImportantMtxIndex();
  // Joints first; then the joint of each envelope's largest weight, the first of equal ones, 0 for none.
  EXPECT_EQ(rig.important, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
}

TEST(J3DTransformHelpers, BillboardsAndRotations) {
  Mtx m = {{0, 0, 0, 7}, {0, 2, 0, 8}, {0, 0, 3, 9}};
  J3DCalcYBBoardMtx(m);
  EXPECT_EQ(m[0][0], 0.0f);  // a zero column keeps length 0
  EXPECT_NEAR(m[2][2], 3.0f, 0.01f);  // through the reciprocal-square-root estimate
  EXPECT_FLOAT_EQ(m[0][3], 7.0f);

  Mtx b = {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 3, 3}};
  J3DCalcBBoardMtx(b);
  expect_mtx(b, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 3, 3}, "billboard");

  Mtx r;
  J3DGetTranslateRotateMtx(0, 0, 0x4000, 1, 2, 3, r);  // a quarter turn about Z
  expect_mtx(r, {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}, "rotation");
}

}  // namespace
}  // namespace j3d_joint_tests
