// The player's frame control, which reports a one-shot animation's end one step late, and its
// references to other actors by process id.
#include <gtest/gtest.h>

#include "d/actor/d_a_player.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_tag.h"

namespace {

TEST(PlayerFrameCtrl, SetFrameCtrlSetsEveryFieldAndTheLoopByDirection) {
  daPy_frameCtrl_c ctrl;
  ctrl.mEndFlg = ctrl.mNowSetFlg = 1;
  ctrl.setFrameCtrl(2, 3, 20, 1.5f, 4.0f);
  EXPECT_EQ(ctrl.getAttribute(), 2);
  EXPECT_EQ(ctrl.getStart(), 3);
  EXPECT_EQ(ctrl.getEnd(), 20);
  EXPECT_EQ(ctrl.getRate(), 1.5f);
  EXPECT_EQ(ctrl.getFrame(), 4.0f);
  EXPECT_EQ(ctrl.getLoop(), 3);
  EXPECT_EQ(ctrl.getEndFlg(), 0);
  EXPECT_EQ(ctrl.getNowSetFlg(), 0);
  ctrl.setFrameCtrl(0, 3, 20, -1.0f, 10.0f);
  EXPECT_EQ(ctrl.getLoop(), 20);
}

TEST(PlayerFrameCtrl, OneShotEndIsReportedOneStepAfterTheLastFrame) {
  daPy_frameCtrl_c ctrl;
  ctrl.setFrameCtrl(0, 0, 3, 1.0f, 0.0f);
  int steps = 0;
  // Advance until the animation stops at its end with rate 0.
  while (ctrl.getRate() != 0.0f && steps < 10) {
    EXPECT_FALSE(ctrl.checkAnmEnd());
    ctrl.updateFrame();
    ++steps;
  }
  ASSERT_EQ(ctrl.getRate(), 0.0f) << "a one-shot animation stops at its end";
  EXPECT_FALSE(ctrl.checkAnmEnd()) << "the step that reaches the end shows the last frame";
  EXPECT_EQ(ctrl.getNowSetFlg(), 1);
  EXPECT_FALSE(ctrl.checkAnmEnd()) << "still the same step";
  ctrl.updateFrame();
  EXPECT_TRUE(ctrl.checkAnmEnd());
  EXPECT_TRUE(ctrl.checkAnmEnd());
}

TEST(PlayerFrameCtrl, StoppedAnimationCountsAsEndedTheSameWay) {
  daPy_frameCtrl_c ctrl;
  ctrl.setFrameCtrl(2, 0, 30, 0.0f, 5.0f);
  EXPECT_FALSE(ctrl.checkAnmEnd());
  ctrl.updateFrame();
  EXPECT_TRUE(ctrl.checkAnmEnd());
}

TEST(PlayerActorKeep, KeepsByIdAndForgetsActorsThatAreGone) {
  daPy_actorKeep_c keep;
  EXPECT_EQ(keep.getID(), 0xFFFFFFFFu);
  EXPECT_EQ(keep.getActor(), nullptr);
  keep.setActor();
  EXPECT_EQ(keep.getActor(), nullptr);

  fopAc_ac_c actor;
  actor.id = 4711;
  fopAcTg_Init(&actor.ac_tag, &actor);
  fopAcTg_ToActorQ(&actor.ac_tag);
  keep.setData(&actor);
  EXPECT_EQ(keep.getID(), 4711u);
  keep.mActor = nullptr;
  keep.setActor();
  EXPECT_EQ(keep.getActor(), &actor);

  fopAcTg_ActorQTo(&actor.ac_tag);
  keep.setActor();
  EXPECT_EQ(keep.getActor(), nullptr);
  EXPECT_EQ(keep.getID(), 0xFFFFFFFFu) << "an actor that is gone is forgotten";

  keep.setData(&actor);
  keep.setData(nullptr);
  EXPECT_EQ(keep.getID(), 0xFFFFFFFFu);
  EXPECT_EQ(keep.getActor(), nullptr);
}

}  // namespace
