// Animated models: morphs, pose blending, and the frame, sound and ratio rules of the models.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DSys.h"
#include "Q4AudioLib/Q4Creature.h"
#include "m_Do/m_Do_ext.h"
#include "testing/heap_arena.hpp"

namespace ext_morf_tests {
namespace {

using j3d_rig::Rig;

J3DTransformInfo transform(f32 tx, f32 ty = 0.0f, f32 tz = 0.0f, s16 ry = 0, f32 scale = 1.0f) {
  return {{scale, scale, scale}, {0, ry, 0}, 0, {tx, ty, tz}};
}

// A joint animation with its sound data that answers one transform for the root and another for the
// other joints.
class Pose : public mDoExt_transAnmBas {
 public:
  Pose(const J3DTransformInfo& root, const J3DTransformInfo& others, s16 frames = 30, void* bas = nullptr)
      : mDoExt_transAnmBas(bas), mRoot(root), mOthers(others) {
    mFrameMax = frames;
    mAttribute = 2;
  }
  void getTransform(u16 jointNo, J3DTransformInfo* info) const override {
    *info = jointNo == 0 ? mRoot : mOthers;
    ++const_cast<Pose*>(this)->mCalls;
  }
  J3DTransformInfo mRoot;
  J3DTransformInfo mOthers;
  int mCalls = 0;
};

// A sound-animation table: the entry count, then 32-byte entries with their start and end frames.
std::vector<u8> sound_table(const std::vector<std::pair<f32, f32>>& entries) {
  std::vector<u8> bytes(8 + 32 * entries.size());
  bytes[0] = static_cast<u8>(entries.size() >> 8);
  bytes[1] = static_cast<u8>(entries.size());
  const auto put = [&](size_t at, f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<u8>(bits >> (24 - 8 * i));
    }
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    put(8 + 32 * i + 4, entries[i].first);
    put(8 + 32 * i + 8, entries[i].second);
  }
  return bytes;
}

class Creature : public Q4Creature {
 public:
  void framework(u32 port, s8 reverb) override {
    ++mFrameworks;
    Q4Creature::framework(port, reverb);
  }
  void deleteObject() override {
    ++mDeletes;
    Q4Creature::deleteObject();
  }
  int mFrameworks = 0;
  int mDeletes = 0;
};

class Callback1 : public mDoExt_McaMorfCallBack1_c {
 public:
  int execute(u16 jointNo, J3DTransformInfo* info) override {
    seen.push_back(jointNo);
    if (jointNo == 1) {
      info->mTranslate.y += 100.0f;
    }
    return 1;
  }
  std::vector<u16> seen;
};

class Callback2 : public mDoExt_McaMorfCallBack2_c {
 public:
  int execute(u16 jointNo) override {
    seen.push_back(jointNo);
    return 1;
  }
  std::vector<u16> seen;
};

class ExtMorf : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    m_saved = j3dSys;
    ASSERT_EQ(m_opaque.allocBuffer(8), 0);
    ASSERT_EQ(m_translucent.allocBuffer(8), 0);
    j3dSys.setDrawBuffer(&m_opaque, 0);
    j3dSys.setDrawBuffer(&m_translucent, 1);
    m_rig.chain();
    m_rig.joints[1].getTransformInfo().mTranslate = {0, 5, 0};
    m_rig.joints[2].getTransformInfo().mTranslate = {0, 7, 0};
    m_rig.data.getJointTree().setBasicMtxCalc(&m_maya);
  }
  void TearDown() override { j3dSys = m_saved; }

  // World translation of a joint after the last calculation.
  static Vec at(J3DModel* model, u16 joint) {
    MtxP m = model->getMtxBuffer()->getAnmMtx(joint);
    return {m[0][3], m[1][3], m[2][3]};
  }

  Rig m_rig{3};
  J3DMtxCalcMaya m_maya;
  J3DDrawBuffer m_opaque;
  J3DDrawBuffer m_translucent;

 private:
  J3DSys m_saved;
};

TEST_F(ExtMorf, MorphCounter) {
  mDoExt_morf_c morf;
  morf.mPrevMorf = -1.0f;
  morf.setMorf(5.0f);  // nothing shown yet: no blend
  EXPECT_FLOAT_EQ(morf.mCurMorf, 1.0f);
  EXPECT_FLOAT_EQ(morf.mPrevMorf, 1.0f);
  morf.setMorf(4.0f);
  EXPECT_FLOAT_EQ(morf.mCurMorf, 0.0f);
  morf.frameUpdate();
  EXPECT_FLOAT_EQ(morf.mPrevMorf, 0.0f);
  EXPECT_FLOAT_EQ(morf.mCurMorf, 0.25f);
  for (int i = 0; i < 5; ++i) {
    morf.frameUpdate();
  }
  EXPECT_FLOAT_EQ(morf.mCurMorf, 1.0f);
  morf.setMorf(0.0f);
  EXPECT_FLOAT_EQ(morf.mCurMorf, 1.0f);

  // A negative length eases in with the square of a linear counter.
  morf.setMorf(-4.0f);
  morf.frameUpdate();
  EXPECT_FLOAT_EQ(morf.mMorfStep, 0.25f);
  EXPECT_FLOAT_EQ(morf.mCurMorf, 0.0625f);
  morf.frameUpdate();
  EXPECT_FLOAT_EQ(morf.mMorfStep, 0.5f);
  EXPECT_FLOAT_EQ(morf.mCurMorf, 0.0625f + (1.0f - 0.0625f) * 0.25f);
}

TEST_F(ExtMorf, CreateFailuresAndEndFrames) {
  mDoExt_McaMorfSO none(nullptr, nullptr, nullptr, nullptr, 0, 1.0f, 0, -1, nullptr, 0, 0);
  EXPECT_EQ(none.mpModel, nullptr);
  // No animation and a negative end frame: the end is 0.
  mDoExt_McaMorfSO still(&m_rig.data, nullptr, nullptr, nullptr, 2, 1.0f, 0, -1, nullptr, 0, 0);
  ASSERT_NE(still.mpModel, nullptr);
  EXPECT_EQ(still.getEndFrame(), 0);
  EXPECT_FLOAT_EQ(still.mPrevMorf, -1.0f);
  ASSERT_NE(still.mpTransformInfo, nullptr);
  EXPECT_FLOAT_EQ(still.mpTransformInfo[2].mTranslate.y, 7.0f);
  // Without an animation every joint shows its rest pose.
  still.modelCalc();
  EXPECT_FLOAT_EQ(at(still.mpModel, 2).y, 12.0f);

  Pose walk(transform(0), transform(0, 1), 20);
  mDoExt_McaMorfSO backwards(&m_rig.data, nullptr, nullptr, &walk, -1, -1.0f, 3, -1, nullptr, 0, 0);
  EXPECT_EQ(backwards.getEndFrame(), 20);
  EXPECT_FLOAT_EQ(backwards.getFrame(), 20.0f);
  EXPECT_EQ(backwards.mFrameCtrl.getAttribute(), 2);  // the animation's own mode
  EXPECT_EQ(backwards.mFrameCtrl.getLoop(), 20);
}

TEST_F(ExtMorf, MorphBlendsFromTheLastPose) {
  Pose stand(transform(0), transform(0, 5));
  Pose step(transform(8), transform(0, 5));
  Callback2 after;
  mDoExt_McaMorfSO morf(&m_rig.data, nullptr, &after, &stand, 2, 1.0f, 0, -1, nullptr, 0, 0);
  ASSERT_NE(morf.mpModel, nullptr);
  morf.modelCalc();
  EXPECT_FLOAT_EQ(at(morf.mpModel, 0).x, 0.0f);
  EXPECT_EQ(after.seen, (std::vector<u16>{0, 1, 2}));

  // The first change after creation never morphs.
  morf.setAnm(&step, 2, 4.0f, 1.0f, 0.0f, -1.0f);
  morf.play(0, 0);
  morf.modelCalc();
  EXPECT_FLOAT_EQ(at(morf.mpModel, 0).x, 8.0f);

  morf.setAnm(&stand, 2, 4.0f, 1.0f, 0.0f, -1.0f);
  const f32 expected[] = {6.0f, 4.0f, 2.0f, 0.0f, 0.0f};
  for (f32 x : expected) {
    morf.play(0, 0);
    morf.modelCalc();
    EXPECT_NEAR(at(morf.mpModel, 0).x, x, 1e-4f);
    EXPECT_NEAR(at(morf.mpModel, 2).x, x, 1e-4f);  // children follow the root
  }

  // A calculation after updateDL in the same step shows the same pose.
  morf.setAnm(&step, 2, 2.0f, 1.0f, 0.0f, -1.0f);
  morf.play(0, 0);
  morf.updateDL();
  const f32 shown = at(morf.mpModel, 0).x;
  EXPECT_NEAR(shown, 4.0f, 1e-4f);
  morf.modelCalc();
  EXPECT_NEAR(at(morf.mpModel, 0).x, shown, 1e-4f);

  // Morph-none takes the whole step at once.
  morf.onMorfNone();
  morf.setAnm(&stand, 2, 10.0f, 1.0f, 0.0f, -1.0f);
  morf.play(0, 0);
  morf.modelCalc();
  EXPECT_NEAR(at(morf.mpModel, 0).x, 0.0f, 1e-4f);
}

TEST_F(ExtMorf, RotationsMorphThroughQuaternions) {
  Pose ahead(transform(0), transform(0, 5));
  Pose turned(transform(0, 0, 0, 0x4000), transform(0, 5));
  Callback1 before;
  mDoExt_McaMorfSO morf(&m_rig.data, &before, nullptr, &ahead, 2, 1.0f, 0, -1, nullptr, 0, 0);
  ASSERT_NE(morf.mpModel, nullptr);
  morf.modelCalc();
  morf.setAnm(&ahead, 2, 0.0f, 1.0f, 0.0f, -1.0f);  // leaves the creation state
  morf.setAnm(&turned, 2, 2.0f, 1.0f, 0.0f, -1.0f);
  before.seen.clear();
  morf.play(0, 0);
  morf.modelCalc();
  // Half way: a quarter turn's half about Y.
  MtxP root = morf.mpModel->getMtxBuffer()->getAnmMtx(0);
  EXPECT_NEAR(root[0][0], 0.70710678f, 1e-3f);
  EXPECT_NEAR(root[0][2], 0.70710678f, 1e-3f);
  EXPECT_EQ(before.seen, (std::vector<u16>{0, 1, 2}));  // callback 1 sees the new transforms while morphing
  morf.play(0, 0);
  morf.modelCalc();
  EXPECT_NEAR(root[0][0], 0.0f, 1e-3f);
  EXPECT_NEAR(root[0][2], 1.0f, 1e-3f);
}

TEST_F(ExtMorf, McaMorf2MorphsFromTheLastPose) {
  Pose walk(transform(2), transform(0, 5), 20);
  Pose run(transform(6), transform(0, 5), 20);
  Pose halt(transform(0), transform(0, 5), 20);
  Callback1 before;
  mDoExt_McaMorf2 horse(&m_rig.data, &before, nullptr, &halt, nullptr, 2, 1.0f, 0, -1, nullptr, 0, 0);
  ASSERT_NE(horse.mpModel, nullptr);
  horse.modelCalc();
  horse.setAnm(&halt, nullptr, 0.0f, 2, 0.0f, 1.0f, 0.0f, -1.0f);
  horse.setAnm(&walk, &run, 0.5f, 2, 2.0f, 1.0f, 0.0f, -1.0f);
  before.seen.clear();
  horse.play(0, 0);
  horse.modelCalc();
  EXPECT_NEAR(at(horse.mpModel, 0).x, 2.0f, 1e-4f);  // half way from 0 to the mix 4
  EXPECT_TRUE(before.seen.empty());
  horse.play(0, 0);
  horse.modelCalc();
  EXPECT_NEAR(at(horse.mpModel, 0).x, 4.0f, 1e-4f);
}

TEST_F(ExtMorf, TranslateScaleMovesOnlyTheRoot) {
  Pose run(transform(2, 4, 6), transform(9, 9, 9));
  Callback1 before;
  mDoExt_McaMorf morf(&m_rig.data, &before, nullptr, &run, 2, 1.0f, 0, -1, 0, nullptr, 0, 0);
  ASSERT_NE(morf.mpModel, nullptr);
  morf.setTranslateScale(cXyz(0.5f, 2.0f, 0.0f));
  morf.modelCalc();
  const Vec root = at(morf.mpModel, 0);
  EXPECT_FLOAT_EQ(root.x, 1.0f);
  EXPECT_FLOAT_EQ(root.y, 8.0f);
  EXPECT_FLOAT_EQ(root.z, 0.0f);
  // Joint 1 keeps its rest offset (0, 5, 0), moved by callback 1.
  const Vec one = at(morf.mpModel, 1);
  EXPECT_FLOAT_EQ(one.x, 1.0f);
  EXPECT_FLOAT_EQ(one.y, 8.0f + 105.0f);
  EXPECT_EQ(before.seen, (std::vector<u16>{0, 1, 2}));
}

TEST_F(ExtMorf, McaMorfSoundNeedsAPositionAndData) {
  const std::vector<u8> table = sound_table({{2.0f, 2.0f}, {10.0f, 10.0f}});
  Pose walk(transform(0), transform(0, 5), 30, const_cast<u8*>(table.data()));
  mDoExt_McaMorf morf(&m_rig.data, nullptr, nullptr, &walk, 2, 1.0f, 0, -1, 0, nullptr, 0, 0);
  ASSERT_NE(morf.mpModel, nullptr);
  // The animation brought its own sound data: a sound object of its own.
  ASSERT_NE(morf.mpSound, nullptr);
  EXPECT_EQ(morf.mpSound->getAnime(), table.data());
  EXPECT_EQ(morf.mpSound->getAnimeData(), table.data());

  morf.play(nullptr, 0, 0);
  EXPECT_EQ(morf.mSoundPlayed, 0);
  EXPECT_FLOAT_EQ(morf.mpSound->getPrevFrame(), 0.0f);
  Vec position = {0, 0, 0};
  morf.play(&position, 0, 0);
  morf.play(&position, 0, 0);
  morf.play(&position, 0, 0);
  EXPECT_EQ(morf.mSoundPlayed, 1);
  EXPECT_FLOAT_EQ(morf.mpSound->getPrevFrame(), 4.0f);
  EXPECT_EQ(morf.mpSound->getCurrentIndex(), 1);  // the entry at frame 2 is behind

  // An animation without sound data detaches the sound object's data.
  Pose quiet(transform(0), transform(0, 5));
  morf.setAnm(&quiet, 2, 0.0f, 1.0f, 0.0f, -1.0f);
  EXPECT_EQ(morf.mpSound->getAnime(), nullptr);

  // Neither a sound flag nor data: no sound object.
  mDoExt_McaMorf silent(&m_rig.data, nullptr, nullptr, &quiet, 2, 1.0f, 0, -1, 0, nullptr, 0, 0);
  EXPECT_EQ(silent.mpSound, nullptr);
  EXPECT_EQ(silent.play(&position, 0, 0), 0u);
}

TEST_F(ExtMorf, McaMorfSORunsTheCreature) {
  const std::vector<u8> table = sound_table({{1.0f, 1.0f}});
  Pose talk(transform(0), transform(0, 5), 10, const_cast<u8*>(table.data()));
  Pose idle(transform(0), transform(0, 5), 10);
  Creature creature;
  {
    mDoExt_McaMorfSO morf(&m_rig.data, nullptr, nullptr, &talk, 0, 1.0f, 0, -1, &creature, 0, 0);
    ASSERT_NE(morf.mpModel, nullptr);
    EXPECT_EQ(morf.mpBasData, table.data());
    EXPECT_EQ(creature.getBody().getAnime(), table.data());
    morf.play(0, 0);
    EXPECT_EQ(creature.mFrameworks, 1);
    EXPECT_FLOAT_EQ(creature.getBody().getPrevFrame(), 1.0f);

    morf.setAnm(&idle, 0, 0.0f, 1.0f, 0.0f, -1.0f);
    EXPECT_EQ(morf.mpBasData, nullptr);
    morf.play(0, 0);
    EXPECT_EQ(creature.mFrameworks, 2);  // the creature runs every step
    EXPECT_FLOAT_EQ(creature.getBody().getPrevFrame(), 1.0f);
    // Played to the end once: stopped.
    int result = 0;
    for (int i = 0; i < 12; ++i) {
      result = morf.play(0, 0);
    }
    EXPECT_EQ(result, 1);
  }
  EXPECT_EQ(creature.mDeletes, 1);  // the destructor stops the creature's sounds
}

TEST_F(ExtMorf, McaMorf2RatioRules) {
  const std::vector<u8> walkTable = sound_table({{1.0f, 1.0f}});
  const std::vector<u8> runTable = sound_table({{2.0f, 2.0f}});
  Pose walk(transform(2), transform(0, 5), 20, const_cast<u8*>(walkTable.data()));
  Pose run(transform(6, 0, 0, 0x2000), transform(0, 5), 20, const_cast<u8*>(runTable.data()));
  Creature creature;
  Callback1 before;
  mDoExt_McaMorf2 horse(&m_rig.data, &before, nullptr, &walk, &run, 2, 1.0f, 0, -1, &creature, 0, 0);
  ASSERT_NE(horse.mpModel, nullptr);
  EXPECT_EQ(horse.mpBasData, walkTable.data());

  horse.setAnmRate(0.49f);
  EXPECT_EQ(horse.mpBasData, walkTable.data());
  horse.setAnmRate(0.5f);
  EXPECT_EQ(horse.mpBasData, runTable.data());
  EXPECT_EQ(creature.getBody().getAnime(), runTable.data());
  // The same dominant animation does not restart the sound animation.
  horse.play(0, 0);
  horse.play(0, 0);
  EXPECT_FLOAT_EQ(creature.getBody().getPrevFrame(), 2.0f);
  horse.setAnmRate(0.9f);
  EXPECT_FLOAT_EQ(creature.getBody().getPrevFrame(), 2.0f);

  // Both animations without a morph: callback 1 never sees the transforms; the mix is linear.
  horse.setAnmRate(0.5f);
  horse.modelCalc();
  EXPECT_TRUE(before.seen.empty());
  EXPECT_NEAR(at(horse.mpModel, 0).x, 4.0f, 1e-4f);

  // A ratio of 0 gives the first animation.
  horse.setAnmRate(0.0f);
  horse.modelCalc();
  mDoExt_McaMorf2 walker(&m_rig.data, nullptr, nullptr, &walk, nullptr, 2, 1.0f, 0, -1, nullptr, 0, 0);
  walker.setFrame(horse.getFrame());
  walker.modelCalc();
  for (u16 j = 0; j < 3; ++j) {
    MtxP a = horse.mpModel->getMtxBuffer()->getAnmMtx(j);
    MtxP b = walker.mpModel->getMtxBuffer()->getAnmMtx(j);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(a[r][c], b[r][c], 1e-5f) << j << " " << r << " " << c;
      }
    }
  }
}

TEST_F(ExtMorf, BlendTableOfOneEntryIsTheEnginesResult) {
  Pose turn(transform(3, 1, 0, 0x1234, 2.0f), transform(0, 5, 0, 0x0800));
  J3DModel* model = mDoExt_J3DModel__create(&m_rig.data, 0, 0);
  ASSERT_NE(model, nullptr);
  mDoExt_AnmRatioPack entries[1];
  entries[0].mAnmTransform = &turn;
  mDoExt_MtxCalcAnmBlendTbl table(1, entries);
  m_rig.joints[0].setMtxCalc(&table);
  model->calc();
  j3d_rig::MtxBox blended[3];
  for (u16 j = 0; j < 3; ++j) {
    C_MTXCopy(model->getMtxBuffer()->getAnmMtx(j), blended[j].m);
  }
  J3DMtxCalcAnimationMaya engine(&turn);
  m_rig.joints[0].setMtxCalc(&engine);
  model->calc();
  for (u16 j = 0; j < 3; ++j) {
    EXPECT_EQ(std::memcmp(blended[j].m, model->getMtxBuffer()->getAnmMtx(j), sizeof(Mtx)), 0) << j;
  }
  m_rig.joints[0].setMtxCalc(nullptr);

  // Two entries mix by the second's weight.
  Pose far(transform(7, 1, 0, 0x1234, 2.0f), transform(0, 5, 0, 0x0800));
  mDoExt_AnmRatioPack two[2];
  two[0].mAnmTransform = &turn;
  two[1] = {0.25f, &far};
  mDoExt_MtxCalcAnmBlendTbl mixer(2, two);
  m_rig.joints[0].setMtxCalc(&mixer);
  model->calc();
  EXPECT_NEAR(at(model, 0).x, 4.0f, 1e-4f);
  m_rig.joints[0].setMtxCalc(nullptr);
}

TEST_F(ExtMorf, SetJ3DDataScaleFlag) {
  J3DModel* model = mDoExt_J3DModel__create(&m_rig.data, 0, 0);
  ASSERT_NE(model, nullptr);
  j3dSys.mModel = model;
  struct Case {
    f32 scale;
    u8 flag;
  };
  const Case cases[] = {{1.0f, 1}, {1.0f + 3.0e-6f, 1}, {1.0f + 4.0e-6f, 0}, {2.0f, 0}};
  for (const Case& c : cases) {
    C_MTXIdentity(J3DSys::mCurrentMtx);
    J3DSys::mParentS = {1, 1, 1};
    Mtx m;
    C_MTXIdentity(m);
    const J3DTransformInfo info = transform(1, 2, 3, 0, c.scale);
    mDoExt_setJ3DData(m, &info, 1);
    EXPECT_EQ(model->getMtxBuffer()->getScaleFlag(1), c.flag) << c.scale;
    EXPECT_FLOAT_EQ(model->getMtxBuffer()->getAnmMtx(1)[1][3], 2.0f);
    EXPECT_FLOAT_EQ(J3DSys::mParentS.x, c.scale);
  }
}

TEST_F(ExtMorf, OldFrameFade) {
  mDoExt_MtxCalcOldFrame old;
  old.initOldFrameMorf(4.0f, 1, 3);
  EXPECT_FLOAT_EQ(old.mOldFrameRate, 0.75f);
  EXPECT_FLOAT_EQ(old.mOldFrameRatio, 0.75f);
  EXPECT_EQ(old.mOldFrameStartJoint, 1);
  EXPECT_EQ(old.mOldFrameEndJoint, 3);
  old.decOldFrameMorfCounter();
  EXPECT_FLOAT_EQ(old.mOldFrameRatio, 0.5f);
  EXPECT_FLOAT_EQ(old.mOldFrameRate, 0.5f / 0.75f);
  old.decOldFrameMorfCounter();
  old.decOldFrameMorfCounter();
  EXPECT_FLOAT_EQ(old.mOldFrameRatio, 0.0f);
  EXPECT_FLOAT_EQ(old.mOldFrameRate, 0.0f);
  old.initOldFrameMorf(0.0f, 0, 2);
  EXPECT_FLOAT_EQ(old.mOldFrameRate, 0.0f);
  EXPECT_FLOAT_EQ(old.mOldFrameMorfCounter, 0.0f);
}

TEST_F(ExtMorf, OldFrameBlendFadesTheStoredPose) {
  J3DModel* model = mDoExt_J3DModel__create(&m_rig.data, 0, 0);
  ASSERT_NE(model, nullptr);
  J3DTransformInfo oldInfo[3];
  Quaternion oldQuat[3];
  mDoExt_MtxCalcOldFrame old;
  old.mpOldFrameTransInfo = oldInfo;
  old.mpOldFrameQuat = oldQuat;
  Pose left(transform(0), transform(0, 5));
  Pose right(transform(8), transform(0, 5));
  mDoExt_AnmRatioPack entry[1];
  entry[0].mAnmTransform = &left;
  mDoExt_MtxCalcAnmBlendTblOld calc(&old, 1, entry);
  m_rig.joints[0].setMtxCalc(&calc);
  model->calc();  // stores the pose; the flag is set at the last joint
  EXPECT_EQ(old.mOldFrameFlg, 1);
  old.initOldFrameMorf(4.0f, 0, 3);  // rate 3/4 of the stored pose
  entry[0].mAnmTransform = &right;
  model->calc();
  EXPECT_NEAR(at(model, 0).x, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(old.mOldFrameRatio, 0.5f);  // advanced after the last joint
  m_rig.joints[0].setMtxCalc(nullptr);
}

}  // namespace
}  // namespace ext_morf_tests
