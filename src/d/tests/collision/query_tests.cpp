#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Morvex/SComponent/c_bg_s_shdw_draw.h"
#include "d/actor/d_a_horse.h"
#include "d/d_bg_s.h"
#include "d/d_bg_s_capt_poly.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_lin_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_spl_grp_chk.h"
#include "d/d_bg_w.h"
#include "d/d_com_inf_game.h"
#include "testing/dzb_writer.hpp"
#include "testing/heap_arena.hpp"

namespace {

using QV3 = std::array<float, 3>;

// A mesh registered with a registry for the length of a test.
class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    bgs.Ct();
  }
  void TearDown() override {
    if (bgw.ChkUsed()) {
      bgs.Release(&bgw);
    }
    bgs.Dt();
  }
  void build(testing_support::DzbWriter& w) {
    if (w.grp.empty()) {
      w.finish_simple();
    }
    image = w.write();
    ASSERT_TRUE(cBgS::ConvDzb(image.data(), u32(image.size()), "query.dzb"));
    ASSERT_FALSE(bgw.Set(image.data(), u32(image.size()), 0x20, nullptr));
    ASSERT_FALSE(bgs.Regist(&bgw, nullptr));
  }
  // A square at height y facing up (or down), 100 wide around the origin.
  static void square(testing_support::DzbWriter& w, float y, bool down = false, uint16_t inf = 0) {
    if (down) {
      w.add_tri({-50, y, -50}, {50, y, -50}, {-50, y, 50}, inf);
      w.add_tri({50, y, 50}, {-50, y, 50}, {50, y, -50}, inf);
    } else {
      w.add_tri({-50, y, -50}, {-50, y, 50}, {50, y, -50}, inf);
      w.add_tri({50, y, 50}, {50, y, -50}, {-50, y, 50}, inf);
    }
  }
  // A wall across X at `x`, facing -X, from y -50 to 50.
  static void wallAt(testing_support::DzbWriter& w, float x, uint16_t inf = 0) {
    w.add_tri({x, -50, -50}, {x, -50, 50}, {x, 50, -50}, inf);
    w.add_tri({x, 50, 50}, {x, 50, -50}, {x, -50, 50}, inf);
  }
  f32 ground(const cXyz& at, bool walls = true) {
    dBgS_GndChk chk;
    chk.SetPos(at);
    if (!walls) chk.OffWall();
    return bgs.GroundCross(&chk);
  }

  dBgS bgs;
  dBgW bgw;
  std::vector<uint8_t> image;
};

TEST_F(Queries, LineEndsAtTheNearerOfTwoWalls) {
  testing_support::DzbWriter w;
  wallAt(w, 20);
  wallAt(w, 10);
  build(w);
  dBgS_LinChk chk;
  const cXyz start(0, 0, 0), end(30, 0, 0);
  chk.Set(&start, &end, nullptr);
  EXPECT_TRUE(bgs.LineCross(&chk));
  EXPECT_NEAR(chk.GetCross().x, 10.0f, 1e-4f);
  EXPECT_GE(chk.GetPolyIndex(), 2);
  const cXyz miss(5, 0, 0);
  chk.Set(&start, &miss, nullptr);
  EXPECT_FALSE(bgs.LineCross(&chk));
}

TEST_F(Queries, GroundMustLieStrictlyBelowThePoint) {
  testing_support::DzbWriter w;
  square(w, 0);
  build(w);
  EXPECT_EQ(ground(cXyz(1, 10, 1)), 0.0f);
  EXPECT_EQ(ground(cXyz(1, 0, 1)), -1e9f);
  EXPECT_EQ(ground(cXyz(80, 10, 1)), -1e9f) << "beside the floor";
}

TEST_F(Queries, SteepSlopesAreGroundOnlyWhenAskedAndNeverBelowTheLimit) {
  for (const float ny : {0.3f, 0.01f}) {
    const float nx = std::sqrt(1.0f - ny * ny);
    testing_support::DzbWriter w;
    // A plane through the origin with normal (-nx, ny, 0), spanning z -50..50.
    const float dy = nx / ny > 50.0f ? 50.0f : 50.0f * nx / ny;
    const float dx = dy * ny / nx;
    w.add_tri({-dx, -dy, -50}, {-dx, -dy, 50}, {dx, dy, -50});
    w.add_tri({dx, dy, 50}, {dx, dy, -50}, {-dx, -dy, 50});
    build(w);
    const bool steepOk = ny >= 0.014f;
    EXPECT_EQ(ground(cXyz(0, 60, 1), true) > -1e9f, steepOk) << ny;
    EXPECT_EQ(ground(cXyz(0, 60, 1), false), -1e9f) << ny;
    bgs.Release(&bgw);
  }
}

TEST_F(Queries, RoofWaterSphereCaptureAndShadow) {
  testing_support::DzbWriter w;
  square(w, 30, true);  // roof
  square(w, 5);         // surfaces
  square(w, 10);
  build(w);

  dBgS_RoofChk roof;
  roof.SetPos(cXyz(1, 0, 1));
  EXPECT_EQ(bgs.RoofChk(&roof), 30.0f);
  roof.SetPos(cXyz(1, 40, 1));
  EXPECT_EQ(bgs.RoofChk(&roof), 1e9f);

  dBgS_SplGrpChk water;
  water.OnAll();
  water.Set(cXyz(1, 0, 1), 8.0f);
  EXPECT_TRUE(bgs.SplGrpChk(&water));
  EXPECT_EQ(water.GetHeight(), 5.0f) << "the highest surface under the limit";
  water.Set(cXyz(1, 0, 1), 20.0f);
  EXPECT_TRUE(bgs.SplGrpChk(&water));
  EXPECT_EQ(water.GetHeight(), 10.0f);

  dBgS_SphChk sph;
  sph.SetC(cXyz(0, 11, 0));
  sph.SetR(2.0f);
  static int calls;
  static void* seen;
  calls = 0;
  sph.mCallback = [](dBgS_SphChk*, cBgD_Vtx_t*, int, int, int, cM3dGPla*, void* user) {
    ++calls;
    seen = user;
    return 1;
  };
  int token = 0;
  EXPECT_TRUE(bgs.SphChk(&sph, &token));
  EXPECT_GE(calls, 1);
  EXPECT_EQ(seen, &token);

  dBgS_CaptPoly capt;
  capt.Set(cXyz(-1, 4, -1), cXyz(1, 6, 1));
  static int captured;
  captured = 0;
  capt.mCallback = [](dBgS_CaptPoly*, cBgD_Vtx_t*, int, int, int, cM3dGPla*) { return ++captured; };
  bgs.CaptPoly(capt);
  EXPECT_EQ(captured, 6) << "capture hands over every triangle of each leaf reached";

  cBgS_ShdwDraw shdw;
  shdw.Set(cXyz(-1, 4, -1), cXyz(1, 6, 1));
  static int shadows;
  shadows = 0;
  shdw.SetCallback([](cBgS_ShdwDraw*, cBgD_Vtx_t*, int, int, int, cM3dGPla*) { return ++shadows; });
  bgs.ShdwDraw(&shdw);
  EXPECT_EQ(shadows, 6);
}

// Pass flags against polygon bits, as one table.
struct PassCase {
  const char* what;
  void (*flag)(dBgS_PolyPassChk&);
  u32 w0, w1;
  bool passes;
};

class PassTests : public Queries, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassTests, PolygonPassesItsProbe) {
  const PassCase& c = GetParam();
  testing_support::DzbWriter w;
  wallAt(w, 10);
  w.finish_simple();
  w.inf[0].word = {c.w0, c.w1, 0, 0};
  w.inf[1].word = {c.w0, c.w1, 0, 0};
  build(w);
  dBgS_LinChk chk;
  c.flag(chk);
  EXPECT_EQ(bgw.ChkPolyThrough(0, &chk), c.passes);
  const cXyz start(0, 0, 0), end(30, 0, 0);
  chk.Set(&start, &end, nullptr);
  EXPECT_EQ(bgs.LineCross(&chk), !c.passes);
}

void passNone(dBgS_PolyPassChk&) {}
void passObj(dBgS_PolyPassChk& p) { p.SetObj(); }
void passCam(dBgS_PolyPassChk& p) { p.SetCam(); }
void passVoru(dBgS_PolyPassChk& p) { p.SetVoru(); }
void passHorse(dBgS_PolyPassChk& p) { p.SetHorse(); }
void passArrow(dBgS_PolyPassChk& p) { p.SetArrow(); }
void passBomb(dBgS_PolyPassChk& p) { p.SetBomb(); }
void passBoomerang(dBgS_PolyPassChk& p) { p.SetBoomerang(); }
void passRope(dBgS_PolyPassChk& p) { p.SetRope(); }
void passUnderwater(dBgS_PolyPassChk& p) { p.SetUnderwaterRoof(); }
void passStatue(dBgS_PolyPassChk& p) { p.SetStatue(); }
void passIronBall(dBgS_PolyPassChk& p) { p.SetIronBall(); }
void passHorseAndObj(dBgS_PolyPassChk& p) {
  p.SetHorse();
  p.SetObj();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassTests,
    ::testing::Values(PassCase{"no_flag", passNone, 0xFFC000, 0x3000000, false},
                      PassCase{"obj", passObj, 0x4000, 0, true}, PassCase{"obj_other_bit", passObj, 0x8000, 0, false},
                      PassCase{"cam", passCam, 0x8000, 0, true}, PassCase{"voru", passVoru, 0x10000, 0, true},
                      PassCase{"horse_passes_what_the_player_passes", passHorse, 0x10000, 0, true},
                      PassCase{"arrow", passArrow, 0x20000, 0, true}, PassCase{"bomb", passBomb, 0x800000, 0, true},
                      PassCase{"boomerang", passBoomerang, 0x80000, 0, true},
                      PassCase{"rope", passRope, 0x100000, 0, true},
                      PassCase{"underwater_roof", passUnderwater, 0x40000000, 0, true},
                      PassCase{"statue_special_7", passStatue, 7u << 24, 0, true},
                      PassCase{"statue_special_6", passStatue, 6u << 24, 0, false},
                      PassCase{"iron_ball", passIronBall, 0, 0x1000000, true},
                      PassCase{"wall_8_stops_a_horse", passHorse, 0, 8u << 8, false},
                      PassCase{"wall_8_passes_others", passObj, 0, 8u << 8, true},
                      PassCase{"wall_8_passes_horse_and_obj", passHorseAndObj, 0, 8u << 8, true},
                      PassCase{"wall_9_passes_others", passVoru, 0, 9u << 8, true},
                      PassCase{"wall_9_without_a_horse_stops_it", passHorse, 0, 9u << 8, false}),
    [](const auto& info) { return std::string(info.param.what); });

class TestHorse : public daHorse_c {
 public:
  bool answer(const cXyz* normal) {
    lastNormal = *normal;
    return stops;
  }
  bool stops = false;
  cXyz lastNormal;
};

TEST_F(Queries, WallCodeNineAsksTheHorse) {
  testing_support::DzbWriter w;
  wallAt(w, 10);
  w.finish_simple();
  w.inf[0].word = {0, 9u << 8, 0, 0};
  build(w);
  TestHorse horse;
  horse.m_checkSpecialWallHit = static_cast<daHorse_c::SpecialWallHitFn>(&TestHorse::answer);
  g_dComIfG_gameInfo.play.mPlayerPtr[1] = &horse;
  dBgS_PolyPassChk pass;
  pass.SetHorse();
  horse.stops = false;
  EXPECT_TRUE(bgw.ChkPolyThrough(0, &pass));
  EXPECT_EQ(horse.lastNormal, cXyz(-1, 0, 0));
  horse.stops = true;
  EXPECT_FALSE(bgw.ChkPolyThrough(0, &pass));
  g_dComIfG_gameInfo.play.mPlayerPtr[1] = nullptr;
}

TEST_F(Queries, NormalGroupProbesIgnoreWaterGroupsUnderTheRootOnly) {
  testing_support::DzbWriter w;
  square(w, 0);
  w.finish_simple();
  w.grp[1].info = 0x100;  // the room is a water group
  build(w);
  dBgS_ObjGndChk normal;
  normal.SetPos(cXyz(1, 10, 1));
  EXPECT_EQ(bgs.GroundCross(&normal), -1e9f);
  dBgS_ObjGndChk_All all;
  all.SetPos(cXyz(1, 10, 1));
  EXPECT_EQ(bgs.GroundCross(&all), 0.0f);
  dBgS_GrpPassChk waterOnly;
  waterOnly.Set(dBgS_GrpPassChk::GRP_WATER);
  EXPECT_TRUE(bgw.ChkGrpThrough(1, &waterOnly, 3) == false) << "deeper than the root's children: never";
  EXPECT_FALSE(bgw.ChkGrpThrough(1, &waterOnly, 2));
  EXPECT_TRUE(bgw.ChkGrpThrough(1, &normal, 2));
}

}  // namespace
