#include <gtest/gtest.h>

#include <vector>

#include "Morvex/SComponent/c_math.h"
#include "d/d_bg_s.h"
#include "d/d_bg_s_acch.h"
#include "d/d_bg_w.h"
#include "f_op/f_op_actor.h"
#include "testing/dzb_writer.hpp"
#include "testing/heap_arena.hpp"

namespace {

// Terrain for the correction: registered for the length of a test.
class Correction : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    bgs.Ct();
    actor.id = 77;
    actor.speed.set(0.0f, 0.0f, 0.0f);
    acch.Set(&actor, 1, &cir);
    cir.SetWall(20.0f, 10.0f);
  }
  void TearDown() override {
    if (bgw.ChkUsed()) {
      bgs.Release(&bgw);
    }
    bgs.Dt();
  }
  void build(testing_support::DzbWriter& w) {
    w.finish_simple();
    image = w.write();
    ASSERT_TRUE(cBgS::ConvDzb(image.data(), u32(image.size()), "terrain.dzb"));
    ASSERT_FALSE(bgw.Set(image.data(), u32(image.size()), 0x20, nullptr));
    ASSERT_FALSE(bgs.Regist(&bgw, nullptr));
  }
  // One step of an actor: move by the speed (with gravity when asked), then correct.
  void step(f32 gravity = 0.0f) {
    actor.old.pos = actor.current.pos;
    actor.speed.y -= gravity;
    actor.current.pos = actor.current.pos + actor.speed;
    acch.CrrPos(bgs);
  }
  void place(const cXyz& p) {
    actor.current.pos = p;
    actor.old.pos = p;
  }

  dBgS bgs;
  dBgW bgw;
  std::vector<uint8_t> image;
  fopAc_ac_c actor;
  dBgS_AcchCir cir;
  dBgS_ObjAcch acch;
};

TEST_F(Correction, NoCirclesMeansNoLineCheckAndAFlatCylinder) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  build(w);
  acch.Set(&actor, 0, nullptr);
  place(cXyz(0, 0, 0));
  actor.speed.set(500.0f, 0.0f, 0.0f);
  step();
  EXPECT_FALSE(acch.mFlags & dBgS_Acch::ACCH_LINE_HIT);
  EXPECT_EQ(acch.GetWallBmdCylP().radius, 0.0f);
  EXPECT_EQ(acch.GetWallBmdCylP().height, 0.0f);
}

TEST_F(Correction, StandingStillAndGravity) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  build(w);
  place(cXyz(0, 0, 0));
  step();
  EXPECT_FALSE(acch.ChkGroundHit()) << "the floor at the feet is not above them";
  EXPECT_EQ(acch.GetGroundH(), 0.0f);
  step(3.0f);
  EXPECT_TRUE(acch.ChkGroundHit());
  EXPECT_EQ(actor.current.pos.y, 0.0f);
  EXPECT_EQ(actor.speed.y, 0.0f);
}

TEST_F(Correction, LandingAndWalkingOffALedgeLastOneStep) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  build(w);
  place(cXyz(0, 12, 0));
  std::vector<bool> landing;
  for (int i = 0; i < 8; ++i) {
    step(3.0f);
    landing.push_back(acch.ChkGroundLanding());
  }
  int landings = 0;
  for (bool l : landing) landings += l ? 1 : 0;
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(actor.current.pos.y, 0.0f);
  actor.speed.x = 8.0f;
  int aways = 0;
  bool left = false;
  for (int i = 0; i < 20; ++i) {
    step(3.0f);
    aways += acch.ChkGroundAway() ? 1 : 0;
    left = left || actor.current.pos.y < -5.0f;
  }
  EXPECT_EQ(aways, 1);
  EXPECT_TRUE(left) << "fell off the edge";
}

TEST_F(Correction, WallPushesTheCircleOutOfTheWall) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  testing_support::add_wall_x(w, 50.0f, -10.0f, 100.0f, -100, 100);
  build(w);
  place(cXyz(45, 0, 0));
  step(3.0f);
  EXPECT_TRUE(acch.ChkWallHit());
  EXPECT_NEAR(actor.current.pos.x, 50.0f - 10.0f + 1.0f, 0.05f) << "one unit inside the shifted line";
  EXPECT_TRUE(cir.ChkWallHit());
  EXPECT_EQ(cir.GetWallAngleY(), cM_atan2s(-1.0f, 0.0f));
  EXPECT_EQ(cir.GetPolyIndex() >= 2, true);

  place(cXyz(40.5f, 0, 0));
  step(3.0f);
  EXPECT_TRUE(acch.ChkWallHit()) << "within one unit: hit, not moved";
  EXPECT_EQ(actor.current.pos.x, 40.5f);
}

TEST_F(Correction, SortedCorrectionPushesLikeThePlainOneAndNeedsNoOwner) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  testing_support::add_wall_x(w, 50.0f, -10.0f, 100.0f, -100, 100);
  build(w);
  acch.OnWallSort();
  place(cXyz(45, 0, 0));
  step(3.0f);
  EXPECT_TRUE(acch.ChkWallHit());
  EXPECT_NEAR(actor.current.pos.x, 41.0f, 0.05f);

  dBgS_ObjAcch ownerless;
  cXyz pos(45, 0, 0), old(45, 0, 0), speed(0, 0, 0);
  ownerless.Set(&pos, &old, nullptr, 1, &cir, &speed, nullptr, nullptr);
  ownerless.OnWallSort();
  ownerless.CrrPos(bgs);
  EXPECT_TRUE(ownerless.ChkWallHit()) << "the plain correction instead";
  EXPECT_NEAR(pos.x, 41.0f, 0.05f);
}

TEST_F(Correction, ALongMoveStopsInFrontOfTheWall) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  testing_support::add_wall_x(w, 50.0f, -10.0f, 100.0f, -100, 100);
  build(w);
  acch.mFlags |= dBgS_Acch::ACCH_WALL_NONE;
  place(cXyz(0, 0, 0));
  actor.speed.set(80.0f, 0.0f, 0.0f);
  step();
  EXPECT_TRUE(acch.mFlags & dBgS_Acch::ACCH_LINE_HIT);
  EXPECT_NEAR(actor.current.pos.x, 49.0f, 1e-3f) << "one unit in front of the wall";
  EXPECT_NEAR(actor.current.pos.y, 0.0f, 1e-3f) << "the circle's height minus its wall height";
}

TEST_F(Correction, RoofLimitOnlyWithoutRoofNone) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  testing_support::add_floor(w, 30.0f, -100, -100, 100, 100, true);
  build(w);
  acch.mRoofCrrH = 20.0f;
  place(cXyz(0, 15, 0));
  step();
  EXPECT_FALSE(acch.ChkRoofHit());
  EXPECT_EQ(actor.current.pos.y, 15.0f);
  acch.mFlags &= ~static_cast<u32>(dBgS_Acch::ACCH_ROOF_NONE);
  step();
  EXPECT_TRUE(acch.ChkRoofHit());
  EXPECT_EQ(acch.GetRoofY(), 30.0f);
  EXPECT_EQ(acch.mRoofLimitY, 10.0f);
}

TEST_F(Correction, WaterAroundTheActor) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100, -100, 100, 100);
  const uint16_t firstWater = uint16_t(w.tri.size());
  testing_support::add_floor(w, 40.0f, -100, -100, 100, 100);
  testing_support::finish_with_water(w, firstWater);
  image = w.write();
  ASSERT_TRUE(cBgS::ConvDzb(image.data(), u32(image.size()), "terrain.dzb"));
  ASSERT_FALSE(bgw.Set(image.data(), u32(image.size()), 0x20, nullptr));
  ASSERT_FALSE(bgs.Regist(&bgw, nullptr));
  place(cXyz(0, 0, 0));
  step(1.0f);
  EXPECT_TRUE(acch.ChkGroundHit()) << "the water surface is no ground for a normal probe";
  EXPECT_EQ(actor.current.pos.y, 0.0f);
  EXPECT_TRUE(acch.ChkWaterHit());
  EXPECT_TRUE(acch.ChkWaterIn());
  EXPECT_EQ(acch.mWtrChk.GetHeight(), 40.0f);
  // A record that never checks the ground has no ground height: the search starts 50 below it.
  dBgS_ObjAcch air;
  air.Set(&actor, 1, &cir);
  air.mFlags |= dBgS_Acch::ACCH_GROUND_NONE;
  place(cXyz(0, 60, 0));
  air.CrrPos(bgs);
  EXPECT_TRUE(air.ChkWaterHit());
  EXPECT_FALSE(air.ChkWaterIn());
  place(cXyz(0, 100, 0));
  air.CrrPos(bgs);
  EXPECT_FALSE(air.ChkWaterHit()) << "the surface lies more than 50 below";
}

}  // namespace
