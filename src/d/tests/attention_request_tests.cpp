// The attention's per-step request records: which hint, catch and look target wins a step.
#include <gtest/gtest.h>

#include "d/d_attention.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"

namespace {

class AttentionRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = dComIfGp_getPlayer(0);
    player.id = 100;
    player.attention.position.set(0.0f, 0.0f, 0.0f);
    player.eye_pos.set(0.0f, 100.0f, 0.0f);
    player.current.pos.set(0.0f, 0.0f, 0.0f);
    player.shape_angle.y = 0;  // facing +z
    dComIfGp_setPlayer(0, &player);
    for (int i = 0; i < 3; ++i) {
      actors[i].id = 200 + i;
    }
  }
  void TearDown() override { dComIfGp_setPlayer(0, saved); }
  // An actor `dz` ahead and `dx` to the side, at height `y`, eyes 50 higher.
  fopAc_ac_c& place(int i, f32 dx, f32 y, f32 dz) {
    actors[i].attention.position.set(dx, y, dz);
    actors[i].eye_pos.set(dx, y + 50.0f, dz);
    actors[i].current.pos.set(dx, y, dz);
    return actors[i];
  }
  fopAc_ac_c player{};
  fopAc_ac_c actors[3]{};
  fopAc_ac_c* saved = nullptr;
};

TEST_F(AttentionRequests, HintTheSmallerOrLaterEqualPriorityWins) {
  dAttHint_c hint;
  hint.request(&actors[0], 5);
  hint.request(&actors[1], 5);
  hint.request(&actors[2], 6);
  EXPECT_EQ(hint.mCurrentId, 201u) << "the second of two equals; the larger priority is ignored";
  hint.proc();
  EXPECT_EQ(hint.mPublishedId, 201u);
  EXPECT_EQ(hint.mCurrentId, 0xFFFFFFFFu);
  EXPECT_EQ(hint.mPriority, 512);
  hint.request(&actors[2], -4);
  EXPECT_EQ(hint.mPriority, 511) << "a negative priority reads 511";
}

TEST_F(AttentionRequests, CatchRanksByPriorityThenDistance) {
  dAttCatch_c c;
  EXPECT_TRUE(c.request(&place(0, 0.0f, 10.0f, 300.0f), 7, 500.0f, 50.0f, -50.0f, 0, 2));
  EXPECT_TRUE(c.request(&place(1, 0.0f, 10.0f, 200.0f), 8, 500.0f, 50.0f, -50.0f, 0, 2)) << "same priority, nearer";
  EXPECT_FALSE(c.request(&place(2, 0.0f, 10.0f, 250.0f), 9, 500.0f, 50.0f, -50.0f, 0, 2)) << "same priority, farther";
  EXPECT_EQ(c.mCurrentId, 201u);
  EXPECT_EQ(c.mItem, 8);
  EXPECT_TRUE(c.request(&place(2, 0.0f, 10.0f, 450.0f), 9, 500.0f, 50.0f, -50.0f, 0, 1)) << "a smaller priority";
  c.proc();
  EXPECT_EQ(c.mPublishedId, 202u);
  EXPECT_EQ(c.mPublishedItem, 9);
  EXPECT_EQ(c.mItem, 103);
  EXPECT_EQ(c.mPriority, 3);
}

TEST_F(AttentionRequests, CatchTestsHeightReachAndAngle) {
  const struct {
    const char* what;
    f32 dx, y, dz;
    s16 angle;
    bool taken;
  } cases[] = {
      {"above the band", 0.0f, 60.0f, 100.0f, 0, false},
      {"below the band", 0.0f, -60.0f, 100.0f, 0, false},
      {"beyond the reach", 0.0f, 0.0f, 501.0f, 0, false},
      {"behind, no angle limit", 0.0f, 0.0f, -100.0f, 0, true},
      {"behind, limited to a quarter turn", 0.0f, 0.0f, -100.0f, 0x4000, false},
      {"to the side within the limit", 100.0f, 0.0f, 100.0f, 0x2001, true},
  };
  for (const auto& c : cases) {
    dAttCatch_c record;
    EXPECT_EQ(record.request(&place(0, c.dx, c.y, c.dz), 1, 500.0f, 50.0f, -50.0f, c.angle, 1), c.taken) << c.what;
  }
}

TEST_F(AttentionRequests, LookUsesTheEyes) {
  dAttLook_c look;
  // Attention points far apart in height, eyes within the band.
  fopAc_ac_c& a = place(0, 0.0f, 20.0f, 100.0f);
  a.attention.position.y = 1000.0f;
  EXPECT_TRUE(look.request(&a, 500.0f, 0.0f, -60.0f, 0, 1));
  look.proc();
  EXPECT_EQ(look.mPublishedId, 200u);
  EXPECT_EQ(look.mPriority, 3);
}

}  // namespace
