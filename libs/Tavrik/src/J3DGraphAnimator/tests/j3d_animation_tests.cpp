#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "JUtility/JUTNameTab.h"
#include "testing/j3d_file_builder.hpp"

namespace j3d_animation_tests {
namespace {

namespace jf = testing_support::j3d;

// Big-endian values and tables as an animation file holds them.
template <typename T>
std::vector<T> be_values(const jf::Bytes& bytes) {
  std::vector<T> out(bytes.size() / sizeof(T));
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

J3DAnmKeyTable key(uint16_t count, uint16_t offset, uint16_t mode) {
  J3DAnmKeyTable t;
  const jf::Bytes b = jf::Be().u16(count).u16(offset).u16(mode).data;
  std::memcpy(&t, b.data(), sizeof(t));
  return t;
}

J3DAnmFullTable full(uint16_t count, uint16_t offset) {
  J3DAnmFullTable t;
  const jf::Bytes b = jf::Be().u16(count).u16(offset).data;
  std::memcpy(&t, b.data(), sizeof(t));
  return t;
}

TEST(J3DFrameCtrlTest, PlayModesAtBothEnds) {
  struct Case {
    u8 mode;
    f32 frame;
    f32 rate;
    f32 frameAfter;
    f32 rateAfter;
    u8 state;
  };
  // Start 0, end 10, loop 4.
  const Case cases[] = {
      {0, 9.5f, 1, 9.999f, 0, 1},   {0, 0.5f, -1, 0, 0, 1},      {1, 9.5f, 1, 0, 0, 1},
      {1, 0.5f, -1, 0, 0, 1},       {2, 9.5f, 1, 4.5f, 1, 2},    {2, 0.5f, -1, 3.5f, -1, 2},
      {3, 9.5f, 1, 9.5f, -1, 0},    {3, 0.5f, -1, 0.5f, 0, 1},   {4, 8.5f, 1, 8.5f, -1, 0},
      {4, 0.5f, -1, 0.5f, 1, 2},    {2, 5.0f, 1, 6.0f, 1, 0},    {7, 9.5f, 1, 10.5f, 1, 0},
  };
  for (const Case& c : cases) {
    J3DFrameCtrl ctrl(10);
    ctrl.setAttribute(c.mode);
    ctrl.setLoop(4);
    ctrl.setFrame(c.frame);
    ctrl.setRate(c.rate);
    ctrl.update();
    EXPECT_NEAR(ctrl.getFrame(), c.frameAfter, 1e-4f) << int(c.mode) << " from " << c.frame;
    EXPECT_FLOAT_EQ(ctrl.getRate(), c.rateAfter) << int(c.mode) << " from " << c.frame;
    EXPECT_EQ(ctrl.getState(), c.state) << int(c.mode) << " from " << c.frame;
  }
}

TEST(J3DFrameCtrlTest, InitResetAndStart) {
  J3DFrameCtrl ctrl(30);
  EXPECT_EQ(ctrl.getAttribute(), 2);
  EXPECT_EQ(ctrl.getEnd(), 30);
  EXPECT_FLOAT_EQ(ctrl.getRate(), 1.0f);
  ctrl.setStart(5);
  EXPECT_FLOAT_EQ(ctrl.getFrame(), 5.0f);
  ctrl.setRate(2);
  ctrl.update();
  ctrl.reset();
  EXPECT_FLOAT_EQ(ctrl.getFrame(), 5.0f);
  EXPECT_FLOAT_EQ(ctrl.getRate(), 1.0f);
}

TEST(J3DFrameCtrlTest, CheckPassLooksOneUpdateAhead) {
  J3DFrameCtrl ctrl(10);
  ctrl.setAttribute(0);
  ctrl.setFrame(4.5f);
  EXPECT_TRUE(ctrl.checkPass(5));
  EXPECT_FALSE(ctrl.checkPass(5.5f));
  EXPECT_TRUE(ctrl.checkPass(4.5f));
  // Near the end of a loop the passed range wraps to the loop frame.
  ctrl.setAttribute(2);
  ctrl.setLoop(2);
  ctrl.setFrame(9.5f);
  EXPECT_TRUE(ctrl.checkPass(9.75f));
  EXPECT_TRUE(ctrl.checkPass(2.25f));
  EXPECT_FALSE(ctrl.checkPass(3));
  ctrl.setAttribute(9);
  EXPECT_FALSE(ctrl.checkPass(9.75f));
}

TEST(J3DAnimationTest, KeyInterpolationIsAHermiteCurve) {
  // Two keys (frame, value, tangent): 0 -> 10 at frame 0, 20 at frame 10, flat tangents.
  const std::vector<f32> values = be_values<f32>(jf::Be().f32(0).f32(10).f32(0).f32(10).f32(20).f32(0).data);
  const J3DAnmKeyTable table = key(2, 0, 0);
  EXPECT_FLOAT_EQ(J3DGetKeyFrameInterpolation(-1, &table, values.data(), true), 10);
  EXPECT_FLOAT_EQ(J3DGetKeyFrameInterpolation(5, &table, values.data(), true), 15);
  EXPECT_FLOAT_EQ(J3DGetKeyFrameInterpolation(10, &table, values.data(), true), 20);
  EXPECT_NEAR(J3DGetKeyFrameInterpolation(2.5f, &table, values.data(), true), 10 + 10 * 0.15625f, 1e-4f);
  // The native s16 form evaluates the same curve.
  const std::vector<s16> shorts = {0, 100, 0, 0, 10, 200, 0, 0};
  const J3DAnmKeyTable four = key(2, 0, 1);
  EXPECT_NEAR(J3DGetKeyFrameInterpolation(5, &four, shorts.data(), false), 150, 1e-3f);
}

TEST(J3DAnimationTest, FullTransformsTakeTheNearestFrameAndPatternsTruncate) {
  // Nine tables of one joint; every component has four frames 0..3.
  std::vector<J3DAnmFullTable> tables(9, full(4, 0));
  const std::vector<f32> floats = be_values<f32>(jf::Be().f32(0).f32(1).f32(2).f32(3).data);
  const std::vector<s16> shorts = be_values<s16>(jf::Be().s16(0).s16(100).s16(200).s16(300).data);
  J3DAnmTransformFull anm;
  anm.mAnmTable = tables.data();
  anm.mScaleData = floats.data();
  anm.mRotData = shorts.data();
  anm.mTransData = floats.data();
  J3DTransformInfo info;
  anm.setFrame(2.5f);
  anm.getTransform(0, &info);
  EXPECT_FLOAT_EQ(info.mScale.x, 3);
  EXPECT_EQ(info.mRotation.y, 300);
  anm.setFrame(-1);
  anm.getTransform(0, &info);
  EXPECT_FLOAT_EQ(info.mTranslate.z, 0);
  anm.setFrame(40);
  anm.getTransform(0, &info);
  EXPECT_FLOAT_EQ(info.mTranslate.z, 3);

  J3DAnmTexPatternFullTable pattern;
  const jf::Bytes p = jf::Be().u16(4).u16(0).u8(0).u8(0).u8(0).u8(0).data;
  std::memcpy(&pattern, p.data(), sizeof(pattern));
  const std::vector<u16> numbers = be_values<u16>(jf::Be().u16(7).u16(8).u16(9).u16(10).data);
  J3DAnmTexPattern tex;
  tex.mAnmTable = &pattern;
  tex.mTextureIndex = numbers.data();
  u16 no = 0;
  tex.setFrame(2.9f);
  tex.getTexNo(0, &no);
  EXPECT_EQ(no, 9);
  tex.setFrame(4);
  tex.getTexNo(0, &no);
  EXPECT_EQ(no, 10);
  tex.setFrame(-0.5f);
  tex.getTexNo(0, &no);
  EXPECT_EQ(no, 7);
}

TEST(J3DAnimationTest, RotationLerpGoesTheShortWayRound) {
  std::vector<J3DAnmFullTable> tables(9, full(2, 0));
  const std::vector<f32> floats = be_values<f32>(jf::Be().f32(0).f32(2).data);
  const std::vector<s16> shorts = be_values<s16>(jf::Be().u16(65000).u16(100).data);
  J3DAnmTransformFullWithLerp anm;
  anm.mAnmTable = tables.data();
  anm.mScaleData = floats.data();
  anm.mRotData = shorts.data();
  anm.mTransData = floats.data();
  EXPECT_EQ(anm.getKind(), 16);
  anm.setFrame(0.5f);
  J3DTransformInfo info;
  anm.getTransform(0, &info);
  EXPECT_EQ(info.mRotation.x, -218);
  EXPECT_FLOAT_EQ(info.mScale.y, 1);
  anm.setFrame(1.5f);  // past the last pair: the last value
  anm.getTransform(0, &info);
  EXPECT_EQ(info.mRotation.x, 100);
}

TEST(J3DAnimationTest, TevColourKeysClampToTheRegisterRange) {
  // Keys -1000 at 0 and -1400 at 10 with a steep tangent overshoot below -1024 near the end.
  const std::vector<s16> values =
      be_values<s16>(jf::Be().s16(0).s16(-1000).s16(0).s16(10).s16(-1400).s16(-200).data);
  J3DAnmCRegKeyTable table{};
  table.mRTable = key(2, 0, 0);
  table.mGTable = key(1, 1, 0);
  table.mBTable = key(0, 0, 0);
  table.mATable = key(1, 4, 0);
  J3DAnmTevRegKey anm;
  anm.mAnmCRegKeyTable = &table;
  for (int i = 0; i < 4; ++i) {
    anm.mAnmCRegData[i] = values.data();
  }
  anm.setFrame(9);
  GXColorS10 color;
  anm.getTevColorReg(0, &color);
  EXPECT_EQ(color.r, -1024);
  EXPECT_EQ(color.g, -1000);
  EXPECT_EQ(color.b, 0);
  EXPECT_EQ(color.a, -1400);
}

TEST(J3DAnimationTest, ClusterWeightsAndColours) {
  const std::vector<f32> weights = be_values<f32>(jf::Be().f32(0.25f).f32(0.5f).f32(0.75f).data);
  const J3DAnmFullTable table = full(3, 0);
  J3DAnmClusterFull cluster;
  cluster.mAnmTable = &table;
  cluster.mWeight = weights.data();
  cluster.setFrame(0.6f);
  EXPECT_FLOAT_EQ(cluster.getWeight(0), 0.5f);
  const J3DAnmKeyTable none = key(0, 0, 0);
  J3DAnmClusterKey keyed;
  keyed.mAnmTable = &none;
  EXPECT_FLOAT_EQ(keyed.getWeight(0), 1.0f);

  const std::vector<J3DAnmFullTable> channels(4, full(2, 0));
  const std::vector<u8> bytes = {10, 20};
  J3DAnmColorFull color;
  color.mAnmTable = channels.data();
  color.mColorR = color.mColorG = color.mColorB = color.mColorA = bytes.data();
  color.setFrame(0.5f);
  GXColor out;
  color.getColor(0, &out);
  EXPECT_EQ(out.r, 20);
}

TEST(J3DAnimationTest, MaterialIdsAreBoundByName) {
  const jf::Bytes animNames = jf::name_table({"b", "missing", "a"});
  const jf::Bytes modelNames = jf::name_table({"a", "b"});
  JUTNameTab anmTab(reinterpret_cast<const ResNTAB*>(animNames.data()));
  JUTNameTab modelTab(reinterpret_cast<const ResNTAB*>(modelNames.data()));
  J3DMaterialTable table;
  table.mMaterialName = &modelTab;
  std::vector<u16> ids(3, 0);
  J3DAnmColor anm;
  anm.mUpdateMaterialNum = 3;
  anm.mUpdateMaterialID = ids.data();
  anm.mUpdateMaterialName = &anmTab;
  anm.searchUpdateMaterialID(&table);
  EXPECT_EQ(anm.getUpdateMaterialID(0), 1);
  EXPECT_EQ(anm.getUpdateMaterialID(1), 0xFFFF);
  EXPECT_EQ(anm.getUpdateMaterialID(2), 0);
  // Stored big-endian in the file.
  EXPECT_EQ(reinterpret_cast<const u8*>(ids.data())[1], 1);
}

}  // namespace
}  // namespace j3d_animation_tests
