// The shared background probes over a small terrain: ground, roof, walls and water, and the services
// built on them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "actor_mng_rig.hpp"
#include "d/actor/d_a_tag_stream.h"
#include "d/d_bg_s.h"
#include "d/d_bg_w.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "f_op/f_op_actor_mng.h"
#include "testing/dzb_writer.hpp"

namespace actor_mng_test {
namespace {

// A floor at 0 from -500 to 500, a roof at 200 over the middle, a wall across x = 100 for z -50 to 50,
// and two water surfaces at 40 (the second of attribute 6) beside the floor.
class ActorProbe : public ActorMngTest {
 protected:
  void SetUp() override {
    ActorMngTest::SetUp();
    testing_support::DzbWriter w;
    w.inf.resize(3);
    w.inf[2].word[1] = 0x6000;  // attribute 6
    testing_support::add_floor(w, 0.0f, -500, -500, 500, 500);
    testing_support::add_floor(w, 200.0f, -50, -50, 50, 50, true);
    testing_support::add_wall_x(w, 100.0f, 0.0f, 300.0f, -50.0f, 50.0f);
    const uint16_t firstWater = uint16_t(w.tri.size());
    testing_support::add_floor(w, 40.0f, 600, -100, 800, 100, false, 1);
    testing_support::add_floor(w, 40.0f, 900, -100, 1100, 100, false, 2);
    testing_support::finish_with_water(w, firstWater);
    mImage = w.write();
    ASSERT_TRUE(cBgS::ConvDzb(mImage.data(), u32(mImage.size()), "terrain.dzb"));
    dComIfG_Bgsp().Ct();
    ASSERT_FALSE(mBgw.Set(mImage.data(), u32(mImage.size()), 0x20, nullptr));
    ASSERT_FALSE(dComIfG_Bgsp().Regist(&mBgw, nullptr));
  }
  void TearDown() override {
    if (mBgw.ChkUsed()) {
      dComIfG_Bgsp().Release(&mBgw);
    }
    dComIfG_Bgsp().Dt();
    daTagStream_c::m_top = nullptr;
    ActorMngTest::TearDown();
  }

  std::vector<uint8_t> mImage;
  dBgW mBgw;
};

TEST_F(ActorProbe, GroundAndRoof) {
  const cXyz middle(0.0f, 100.0f, 0.0f);
  ASSERT_TRUE(fopAcM_gc_c::gndCheck(&middle));
  EXPECT_FLOAT_EQ(fopAcM_gc_c::getGroundY(), 0.0f);
  EXPECT_EQ(fopAcM_getPolygonAngle(fopAcM_gc_c::mGndCheck, 0x1234), 0) << "the floor is flat";
  ASSERT_TRUE(fopAcM_rc_c::roofCheck(&middle));
  EXPECT_FLOAT_EQ(fopAcM_rc_c::getRoofY(), 200.0f);

  const cXyz outside(2000.0f, 100.0f, 2000.0f);
  EXPECT_FALSE(fopAcM_gc_c::gndCheck(&outside));
  EXPECT_FLOAT_EQ(fopAcM_gc_c::getGroundY(), -1e9f);
  EXPECT_FALSE(fopAcM_rc_c::roofCheck(&outside));
  EXPECT_EQ(fopAcM_getPolygonAngle(fopAcM_gc_c::mGndCheck, 0), 0) << "no polygon";
}

TEST_F(ActorProbe, LinesAcrossTheWall) {
  const cXyz from(0.0f, 50.0f, 0.0f);
  const cXyz to(200.0f, 50.0f, 0.0f);
  ASSERT_TRUE(fopAcM_lc_c::lineCheck(&from, &to, nullptr));
  cM3dGPla plane;
  ASSERT_TRUE(fopAcM_lc_c::dummyCheck(&plane));
  EXPECT_NEAR(plane.GetNP().x, -1.0f, 1e-4f);
  const cXyz near(80.0f, 50.0f, 0.0f);
  EXPECT_FALSE(fopAcM_lc_c::lineCheck(&from, &near, nullptr));

  fopAc_ac_c* a = spawn(cXyz(0.0f, 0.0f, 0.0f));
  a->eye_pos.set(0.0f, 50.0f, 0.0f);
  fopAc_ac_c* behind = spawn(cXyz(200.0f, 0.0f, 0.0f));
  fopAc_ac_c* before = spawn(cXyz(50.0f, 0.0f, 0.0f));
  EXPECT_TRUE(fopAcM_otherBgCheck(a, behind));
  EXPECT_FALSE(fopAcM_otherBgCheck(a, before));

  a->shape_angle.y = 0x4000;  // facing the wall
  EXPECT_TRUE(fopAcM_wayBgCheck(a, 150.0f, 50.0f));
  EXPECT_FALSE(fopAcM_wayBgCheck(a, 80.0f, 50.0f)) << "stops short of the wall";
  a->shape_angle.y = -0x4000;
  EXPECT_FALSE(fopAcM_wayBgCheck(a, 150.0f, 50.0f));
}

TEST_F(ActorProbe, WaterSurfaces) {
  f32 y = 0.0f;
  const cXyz inWater(700.0f, 0.0f, 0.0f);
  EXPECT_EQ(fopAcM_getWaterY(&inWater, &y), 1);
  EXPECT_FLOAT_EQ(y, 40.0f);
  const cXyz farAbove(700.0f, 600.0f, 0.0f);
  EXPECT_EQ(fopAcM_getWaterY(&farAbove, &y), 0) << "more than 500 above the surface";
  EXPECT_FLOAT_EQ(y, -1e9f);
  const cXyz attribute6(1000.0f, 0.0f, 0.0f);
  EXPECT_TRUE(fopAcM_wt_c::waterCheck(&attribute6));
  EXPECT_EQ(fopAcM_getWaterY(&attribute6, &y), 0) << "a surface of attribute 6 does not count";
  EXPECT_FLOAT_EQ(y, -1e9f);
  const cXyz dry(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(fopAcM_getWaterY(&dry, &y), 0);
}

TEST_F(ActorProbe, PutDownActorsComeBackFromBehindWalls) {
  TestPlayer& pl = player();
  pl.current.pos.set(50.0f, 0.0f, 0.0f);
  pl.shape_angle.y = 0x4000;  // facing the wall
  fopAc_ac_c* actor = spawn(cXyz(150.0f, 30.0f, 0.0f));
  actor->speed_f = 4.0f;
  ASSERT_EQ(fopAcM_carryOffRevise(actor), 1);
  EXPECT_EQ(actor->current.pos, cXyz(50.0f, 30.0f, 0.0f)) << "the player's x and z at its own height";
  EXPECT_EQ(actor->old.pos, actor->current.pos);
  EXPECT_EQ(actor->speed_f, 0.0f);

  pl.shape_angle.y = -0x4000;
  actor->current.pos.set(-60.0f, 30.0f, 0.0f);
  EXPECT_EQ(fopAcM_carryOffRevise(actor), 0);
  EXPECT_EQ(actor->current.pos.x, -60.0f);
}

std::unique_ptr<daTagStream_c> stream_tag(u8 priority, u8 power, bool canoe, const cXyz& flow) {
  auto tag = std::make_unique<daTagStream_c>();
  tag->current.pos.set(0.0f, 0.0f, 0.0f);
  tag->shape_angle.set(0, 0, 0);
  tag->scale.set(100.0f, 50.0f, 100.0f);
  tag->speed = flow;
  tag->mPriority = priority;
  tag->mPower = power;
  tag->mActive = 1;
  tag->mCanoeOn = canoe ? 1 : 0;
  tag->link();
  return tag;
}

TEST_F(ActorProbe, WaterStreamsFromTagsThenFromTheRoomPath) {
  ASSERT_EQ(daTagStream_c::m_top, nullptr);
  auto slow = stream_tag(5, 7, false, cXyz(1.0f, 0.0f, 0.0f));
  auto fast = stream_tag(2, 3, true, cXyz(0.0f, 0.0f, 1.0f));
  auto last = stream_tag(9, 1, true, cXyz(0.0f, 1.0f, 0.0f));
  ASSERT_EQ(daTagStream_c::m_top, fast.get()) << "the lowest priority value leads";
  EXPECT_EQ(fast->getNext(), slow.get());
  EXPECT_EQ(slow->getNext(), last.get());

  const cXyz inside(10.0f, 10.0f, 10.0f);
  const cXyz ground(0.0f, 100.0f, 0.0f);
  ASSERT_TRUE(fopAcM_gc_c::gndCheck(&ground));
  cXyz direction;
  int power = -1;
  EXPECT_EQ(fopAcM_getWaterStream(&inside, fopAcM_gc_c::mGndCheck, &direction, &power, 0), 1);
  EXPECT_EQ(direction, cXyz(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(power, 3);
  fast->mActive = 0;
  EXPECT_EQ(fopAcM_getWaterStream(&inside, fopAcM_gc_c::mGndCheck, &direction, &power, 0), 1);
  EXPECT_EQ(power, 7) << "the next active tag";
  EXPECT_EQ(fopAcM_getWaterStream(&inside, fopAcM_gc_c::mGndCheck, &direction, &power, 1), 1);
  EXPECT_EQ(power, 1) << "tags only: the first that acts on the canoe";
  last->mActive = 0;
  EXPECT_EQ(fopAcM_getWaterStream(&inside, fopAcM_gc_c::mGndCheck, &direction, &power, 1), 0);

  // Outside every tag: the room path under the polygon, and here the floor's room has no paths.
  const cXyz outside(300.0f, 10.0f, 300.0f);
  EXPECT_EQ(fopAcM_getWaterStream(&outside, fopAcM_gc_c::mGndCheck, &direction, &power, 0), 0);
  cBgS_PolyInfo none;
  direction.set(5.0f, 5.0f, 5.0f);
  power = 5;
  EXPECT_EQ(fopAcM_getWaterStream(&outside, none, &direction, &power, 0), 0);
  EXPECT_EQ(direction, cXyz(0.0f, 0.0f, 0.0f)) << "no valid polygon: no flow";
  EXPECT_EQ(power, 0);

  // A turned tag holds what lies ahead of it, not beside it.
  slow->shape_angle.y = 0x4000;
  slow->scale.set(20.0f, 50.0f, 100.0f);
  const cXyz ahead(80.0f, 10.0f, 0.0f);
  const cXyz beside(0.0f, 10.0f, 80.0f);
  EXPECT_TRUE(slow->checkArea(&ahead));
  EXPECT_FALSE(slow->checkArea(&beside));
  const cXyz below(80.0f, -1.0f, 0.0f);
  EXPECT_FALSE(slow->checkArea(&below));

  fast->unlink();
  slow->unlink();
  last->unlink();
  EXPECT_EQ(daTagStream_c::m_top, nullptr);
}

TEST_F(ActorProbe, SmokeNeedsGroundUnderThePoint) {
  dKy_tevstr_c lighting{};
  u32 id = 77;
  u32 second = 0;
  const cXyz offTerrain(2000.0f, 0.0f, 2000.0f);
  fopAcM_effSmokeSet1(&id, &second, &offTerrain, nullptr, 1.0f, &lighting, 0);
  EXPECT_EQ(id, 77u) << "no ground: the effect is left as it was";
  const cXyz onFloor(0.0f, -50.0f, 0.0f);
  fopAcM_effSmokeSet1(&id, &second, &onFloor, nullptr, 1.0f, &lighting, 0);
  EXPECT_EQ(id, 0u) << "ground within 100 above: the footstep effect's id (none while no particles run)";
  EXPECT_FLOAT_EQ(fopAcM_gc_c::getGroundY(), 0.0f);

  u32 a = 5, b = 6;
  fopAcM_effHamonSet(&a, &b, &onFloor, 2.0f, 0.5f);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
}

TEST(ActorVectle, UnitVectorsInDoublePrecision) {
  cXyz out;
  const cXyz from(1.0f, 1.0f, 1.0f);
  const cXyz to(4.0f, 5.0f, 1.0f);
  get_vectle_calc(&from, &to, &out);
  EXPECT_FLOAT_EQ(out.x, 0.6f);
  EXPECT_FLOAT_EQ(out.y, 0.8f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
  get_vectle_calc(&from, &from, &out);
  EXPECT_EQ(out, cXyz(0.0f, 0.0f, 0.0f));
  const DOUBLE_POS tiny = {1e-30, 0.0, 0.0};
  vectle_calc(&tiny, &out);
  EXPECT_EQ(out, cXyz(1.0f, 0.0f, 0.0f)) << "no threshold in doubles";
}

}  // namespace
}  // namespace actor_mng_test
