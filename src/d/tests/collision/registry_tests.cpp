#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "d/d_bg_s.h"
#include "d/d_bg_s_acch.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_lin_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_wtr_chk.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "f_op/f_op_actor.h"
#include "test_bg.hpp"
#include "vesk/settings/settings.hpp"

using collision_test::TestBg;

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { bgs.Ct(); }
  void TearDown() override { bgs.Dt(); }

  // An owner actor, never created through the framework.
  fopAc_ac_c& actor(u32 id) {
    auto a = std::make_unique<fopAc_ac_c>();
    a->id = id;
    mActors.push_back(std::move(a));
    return *mActors.back();
  }

  dBgS bgs;
  std::vector<std::unique_ptr<fopAc_ac_c>> mActors;
};

cBgS_PolyInfo refTo(int slot, dBgW_Base* bgW, u32 actorId, int poly = 0) {
  cBgS_PolyInfo info;
  info.SetActorInfo(slot, bgW, actorId);
  info.SetPolyIndex(poly);
  return info;
}

}  // namespace

TEST_F(Registry, TwoHundredFiftySixSlotsThenFullThenTheFreedSlot) {
  std::vector<std::unique_ptr<TestBg>> bgws;
  for (int i = 0; i < 256; i++) {
    bgws.push_back(std::make_unique<TestBg>());
    ASSERT_FALSE(bgs.Regist(bgws.back().get(), nullptr)) << i;
    EXPECT_EQ(bgws.back()->mId, i);
  }
  TestBg extra;
  EXPECT_TRUE(bgs.Regist(&extra, nullptr));
  EXPECT_EQ(extra.mId, 256);
  ASSERT_FALSE(bgs.Release(bgws[100].get()));
  EXPECT_EQ(bgws[100]->mId, 256);
  EXPECT_FALSE(bgs.Regist(&extra, nullptr));
  EXPECT_EQ(extra.mId, 100);
  bgs.Release(&extra);
}

TEST_F(Registry, SlotsAreHandedOutRoundRobin) {
  TestBg a("a"), b("b"), c("c");
  ASSERT_FALSE(bgs.Regist(&a, nullptr));
  const int n = a.mId;
  bgs.Release(&a);
  ASSERT_FALSE(bgs.Regist(&b, nullptr));
  EXPECT_EQ(b.mId, n + 1);
  bgs.Release(&b);

  // From slot 255 the search wraps to 0.
  std::vector<std::unique_ptr<TestBg>> fill;
  while (cBgS::nextSlot() != 255) {
    fill.push_back(std::make_unique<TestBg>());
    bgs.Regist(fill.back().get(), nullptr);
    bgs.Release(fill.back().get());
  }
  ASSERT_FALSE(bgs.Regist(&a, nullptr));
  EXPECT_EQ(a.mId, 255);
  ASSERT_FALSE(bgs.Regist(&c, nullptr));
  EXPECT_EQ(c.mId, 0);
  bgs.Release(&a);
  bgs.Release(&c);
}

TEST_F(Registry, RefusedRegistrationsAndReleases) {
  EXPECT_TRUE(bgs.Regist(nullptr, nullptr));
  TestBg broken;
  broken.mMemoryError = true;
  EXPECT_TRUE(bgs.Regist(&broken, nullptr));
  EXPECT_EQ(broken.mId, 256);
  TestBg bg;
  ASSERT_FALSE(bgs.Regist(&bg, nullptr));
  const u16 slot = bg.mId;
  EXPECT_TRUE(bgs.Regist(&bg, nullptr)) << "already registered";
  EXPECT_EQ(bg.mId, slot);

  EXPECT_TRUE(bgs.Release(nullptr));
  TestBg never;
  EXPECT_TRUE(bgs.Release(&never));
  // A background claiming a slot it does not hold.
  TestBg liar;
  liar.mId = static_cast<u16>((slot + 1) % 256);
  EXPECT_TRUE(bgs.Release(&liar));
  EXPECT_FALSE(bgs.Release(&bg));
  EXPECT_TRUE(bgs.Release(&bg));
}

TEST_F(Registry, NearerLineCrossingWinsWhateverTheSlotOrder) {
  for (bool nearFirst : {true, false}) {
    TestBg nearBg("near"), farBg("far");
    nearBg.mHasLineCross = true;
    nearBg.mLineCross.set(0.0f, 0.0f, 10.0f);
    farBg.mHasLineCross = true;
    farBg.mLineCross.set(0.0f, 0.0f, 30.0f);
    bgs.Regist(nearFirst ? &nearBg : &farBg, nullptr);
    bgs.Regist(nearFirst ? &farBg : &nearBg, nullptr);
    dBgS_LinChk lin;
    const cXyz start(0, 0, 0), end(0, 0, 100);
    lin.Set(&start, &end, nullptr);
    EXPECT_TRUE(bgs.LineCross(&lin));
    EXPECT_EQ(lin.mLin.end, cXyz(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(lin.mEndOrg, end);
    EXPECT_EQ(lin.GetBgIndex(), nearBg.mId);
    EXPECT_EQ(lin.GetPolyIndex(), 7);
    bgs.Release(&nearBg);
    bgs.Release(&farBg);
  }
  dBgS_LinChk miss;
  const cXyz start(0, 0, 0), end(0, 0, 100);
  miss.Set(&start, &end, nullptr);
  EXPECT_FALSE(bgs.LineCross(&miss));
  EXPECT_FALSE(miss.ChkSetInfo());
}

TEST_F(Registry, GroundAndRoofKeepTheBestAndReportNone) {
  dBgS_GndChk gnd;
  gnd.SetPos(cXyz(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(bgs.GroundCross(&gnd), -1e9f);
  EXPECT_FALSE(gnd.ChkSetInfo());
  dBgS_RoofChk roof;
  roof.SetPos(cXyz(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(bgs.RoofChk(&roof), 1e9f);
  EXPECT_FALSE(roof.ChkSetInfo());

  TestBg low, high, above;
  low.mHasGround = true;
  low.mGroundY = 10.0f;
  high.mHasGround = true;
  high.mGroundY = 40.0f;
  above.mHasGround = true;
  above.mGroundY = 150.0f;  // above the probe: not ground
  low.mHasRoof = true;
  low.mRoofY = 300.0f;
  high.mHasRoof = true;
  high.mRoofY = 200.0f;
  bgs.Regist(&high, nullptr);
  bgs.Regist(&low, nullptr);
  bgs.Regist(&above, nullptr);
  EXPECT_EQ(bgs.GroundCross(&gnd), 40.0f);
  EXPECT_EQ(gnd.GetBgIndex(), high.mId);
  EXPECT_EQ(bgs.RoofChk(&roof), 200.0f);
  EXPECT_EQ(roof.GetBgIndex(), high.mId);
  bgs.Release(&high);
  bgs.Release(&low);
  bgs.Release(&above);
}

TEST_F(Registry, OwnerAndReadinessDecideWhoTakesPart) {
  fopAc_ac_c& x = actor(5);
  TestBg own, other, unready;
  for (TestBg* bg : {&own, &other, &unready}) {
    bg->mHasGround = true;
  }
  own.mGroundY = 50.0f;
  other.mGroundY = 20.0f;
  unready.mGroundY = 60.0f;
  unready.mNotReady = true;
  bgs.Regist(&own, &x);
  bgs.Regist(&other, nullptr);
  bgs.Regist(&unready, nullptr);

  dBgS_GndChk gnd;
  gnd.SetPos(cXyz(0.0f, 100.0f, 0.0f));
  gnd.SetActorPid(5);
  EXPECT_EQ(bgs.GroundCross(&gnd), 20.0f) << "the asker's own background and an unready one are skipped";
  gnd.SetActorPid(0xFFFFFFFF);
  EXPECT_EQ(bgs.GroundCross(&gnd), 50.0f);
  gnd.SetActorPid(6);
  EXPECT_EQ(bgs.GroundCross(&gnd), 50.0f);
  bgs.Release(&own);
  bgs.Release(&other);
  bgs.Release(&unready);
}

TEST_F(Registry, SurfaceProbeAndMovingOnly) {
  TestBg still, moving, locked;
  for (TestBg* bg : {&still, &moving, &locked}) {
    bg->mHasSurface = true;
  }
  still.mSurfaceY = 30.0f;
  moving.mSurfaceY = 20.0f;
  moving.mMoveBg = true;
  locked.mSurfaceY = 25.0f;
  locked.mMoveBg = true;
  locked.mLock = true;
  bgs.Regist(&still, nullptr);
  bgs.Regist(&moving, nullptr);
  bgs.Regist(&locked, nullptr);
  dBgS_WtrChk wtr;
  wtr.Set(cXyz(0.0f, 0.0f, 0.0f), 100.0f);
  EXPECT_TRUE(bgs.SplGrpChk(&wtr));
  EXPECT_TRUE(wtr.ChkFind());
  EXPECT_EQ(wtr.GetHeight(), 30.0f);
  wtr.OnMoveBGOnly();
  EXPECT_TRUE(bgs.SplGrpChk(&wtr));
  EXPECT_EQ(wtr.GetHeight(), 20.0f);
  EXPECT_EQ(wtr.GetBgIndex(), moving.mId);
  moving.mHasSurface = false;
  EXPECT_FALSE(bgs.SplGrpChk(&wtr));
  EXPECT_FALSE(wtr.ChkFind());
  bgs.Release(&still);
  bgs.Release(&moving);
  bgs.Release(&locked);
}

TEST_F(Registry, PolygonReferencesNoticeReleaseAndReuse) {
  fopAc_ac_c& owner = actor(9);
  owner.current.room_no = 4;
  owner.shape_angle.y = 0x1234;
  TestBg mover;
  mover.mMoveBg = true;
  ASSERT_FALSE(bgs.Regist(&mover, &owner));
  EXPECT_EQ(mover.mRoomId, 4);
  EXPECT_EQ(mover.GetOldShapeAngleY(), 0x1234);
  const cBgS_PolyInfo ref = refTo(mover.mId, &mover, 9);
  EXPECT_TRUE(bgs.ChkPolySafe(ref));
  EXPECT_EQ(bgs.GetRoomId(ref), 4);
  EXPECT_TRUE(bgs.ChkMoveBG(ref));
  mover.mLock = true;
  EXPECT_FALSE(bgs.ChkMoveBG(ref));
  EXPECT_TRUE(bgs.ChkMoveBG_NoDABg(ref));

  bgs.Release(&mover);
  EXPECT_FALSE(bgs.ChkPolySafe(ref));
  EXPECT_EQ(bgs.GetRoomId(ref), -1);

  // The slot reused by another background.
  TestBg room;
  room.mGrpRoom = 2;
  while (cBgS::nextSlot() != ref.GetBgIndex()) {
    TestBg step;
    bgs.Regist(&step, nullptr);
    bgs.Release(&step);
  }
  ASSERT_FALSE(bgs.Regist(&room, nullptr));
  ASSERT_EQ(room.mId, ref.GetBgIndex());
  EXPECT_FALSE(bgs.ChkPolySafe(ref));
  EXPECT_EQ(bgs.GetRoomId(ref), -1);
  const cBgS_PolyInfo roomRef = refTo(room.mId, &room, 0xFFFFFFFF);
  EXPECT_EQ(bgs.GetRoomId(roomRef), 2) << "a room mesh answers with its group's room";
  room.mGrpRoom = 255;
  EXPECT_EQ(bgs.GetRoomId(roomRef), -1);
  EXPECT_EQ(bgs.GetRoomId(cBgS_PolyInfo()), -1);
  bgs.Release(&room);
}

TEST_F(Registry, GetterDefaultsForUnusedSlotsAndUnsetReferences) {
  const cBgS_PolyInfo unset;
  const cBgS_PolyInfo unused = refTo(17, nullptr, 0xFFFFFFFF, 1);
  const cBgS_PolyInfo pastTable = refTo(256, nullptr, 0xFFFFFFFF, 1);
  struct Row {
    const char* getter;
    s64 (*get)(dBgS&, const cBgS_PolyInfo&);
    s64 expected;
  };
  const Row rows[] = {
      {"GetExitId", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetExitId(p); }, 63},
      {"GetPolyColor", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetPolyColor(p); }, 255},
      {"GetHorseNoEntry", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetHorseNoEntry(p); }, 0},
      {"GetSpecialCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetSpecialCode(p); }, 0},
      {"GetMagnetCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetMagnetCode(p); }, 0},
      {"GetMonkeyBarsCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetMonkeyBarsCode(p); }, 0},
      {"GetUnderwaterRoofCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetUnderwaterRoofCode(p); },
       0},
      {"GetWallCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetWallCode(p); }, 0},
      {"GetPolyAtt0", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetPolyAtt0(p); }, 0},
      {"GetPolyAtt1", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetPolyAtt1(p); }, 0},
      {"GetGroundCode", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetGroundCode(p); }, 0},
      {"GetCamMoveBG", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetCamMoveBG(p); }, 255},
      {"GetRoomCamId", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetRoomCamId(p); }, 255},
      {"GetRoomPathId", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetRoomPathId(p); }, 255},
      {"GetRoomPathPntNo", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetRoomPathPntNo(p); }, 255},
      {"GetGrpSoundId", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetGrpSoundId(p); }, 255},
      {"GetPolyAttackThrough", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetPolyAttackThrough(p); }, 0},
      {"ChkPolyHSStick", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.ChkPolyHSStick(p); }, 0},
      {"GetGrpInf", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetGrpInf(p); }, 0xFFFFFFFF},
      {"GetGrpRoomId", [](dBgS& b, const cBgS_PolyInfo& p) -> s64 { return b.GetGrpRoomId(p); }, 255},
  };
  for (const Row& row : rows) {
    for (const cBgS_PolyInfo* ref : {&unset, &unused, &pastTable}) {
      EXPECT_EQ(row.get(bgs, *ref), row.expected) << row.getter;
    }
  }
  cXyz p0, p1, p2;
  cM3dGPla plane;
  EXPECT_FALSE(bgs.GetTriPnt(pastTable, &p0, &p1, &p2));
  EXPECT_FALSE(bgs.GetTriPla(pastTable, &plane));
  EXPECT_EQ(bgs.GetBgWBasePointer(pastTable), nullptr);
  EXPECT_EQ(bgs.GetActorPointer(256), nullptr);

  // A registered background answers for itself; attack-through and the hookshot mask as bools and masks.
  TestBg bg;
  bg.mCode = 0x02000000;
  bgs.Regist(&bg, nullptr);
  const cBgS_PolyInfo ref = refTo(bg.mId, &bg, 0xFFFFFFFF, 2);
  EXPECT_TRUE(bgs.GetPolyAttackThrough(ref));
  EXPECT_EQ(bgs.ChkPolyHSStick(ref), 0x02000000u);
  EXPECT_EQ(bgs.GetExitId(ref), 0x02000000);
  bgs.Release(&bg);
}

TEST_F(Registry, CallbacksNeedARegisteredSlot) {
  std::vector<std::string> log;
  TestBg bg;
  bg.mLog = &log;
  fopAc_ac_c& owner = actor(3);
  fopAc_ac_c& pusher = actor(4);
  const cBgS_PolyInfo pastTable = refTo(256, nullptr, 0xFFFFFFFF, 1);
  cXyz hit(1, 2, 3);
  bgs.RideCallBack(pastTable, &pusher);
  bgs.ArrowStickCallBack(pastTable, &pusher, hit);
  EXPECT_EQ(bgs.PushPullCallBack(pastTable, &pusher, 0, 1), nullptr);
  EXPECT_TRUE(log.empty());

  bgs.Regist(&bg, &owner);
  const cBgS_PolyInfo ref = refTo(bg.mId, &bg, 3);
  bgs.RideCallBack(ref, &pusher);
  bgs.ArrowStickCallBack(ref, &pusher, hit);
  EXPECT_EQ(log, (std::vector<std::string>{"bg:Ride", "bg:ArrowStick"}));
  EXPECT_EQ(bgs.PushPullCallBack(ref, &pusher, 0, 1), nullptr) << "no push-pull callback";
  bg.SetPushPullCallback([](fopAc_ac_c* owner, fopAc_ac_c*, s16 angle, dBgW_Base::PushPullLabel label) {
    return angle == 0x100 && label == 8 ? owner : nullptr;
  });
  EXPECT_EQ(bgs.PushPullCallBack(ref, &pusher, 0x100, 8), &owner);
  bgs.Release(&bg);
}

TEST_F(Registry, WallCorrectionPassesByPriority) {
  std::vector<std::string> log;
  TestBg late("late"), early("early"), mid("mid");
  early.mPriority = 0;
  mid.mPriority = 1;
  for (TestBg* bg : {&late, &early, &mid}) {
    bg->mLog = &log;
    bgs.Regist(bg, nullptr);
  }
  dBgS_Acch acch;
  bgs.WallCorrect(&acch);
  EXPECT_EQ(log, (std::vector<std::string>{"early:WallCorrect@" + std::to_string(early.mId),
                                           "mid:WallCorrect@" + std::to_string(mid.mId),
                                           "late:WallCorrect@" + std::to_string(late.mId)}));
  log.clear();
  mid.mMoveBg = true;
  acch.SetMoveBGOnly();
  bgs.WallCorrectSort(&acch);
  EXPECT_EQ(log, (std::vector<std::string>{"mid:WallCorrectSort@" + std::to_string(mid.mId)}));
  for (TestBg* bg : {&late, &early, &mid}) {
    bgs.Release(bg);
  }
}

TEST_F(Registry, MoveFlagsAndTurnsPerStep) {
  std::vector<std::string> log;
  fopAc_ac_c& owner = actor(2);
  owner.shape_angle.y = 0x7FF0;
  TestBg carried, loose;
  carried.mMoveBg = true;
  carried.mLog = &log;
  bgs.Regist(&carried, &owner);
  bgs.Regist(&loose, nullptr);
  bgs.ClrMoveFlag();
  EXPECT_EQ(carried.mMoveFlag, 0u);
  EXPECT_EQ(loose.mMoveFlag, 0u);
  owner.shape_angle.y = static_cast<s16>(-0x7FF0);  // across the wrap: +0x20
  bgs.Move();
  EXPECT_EQ(carried.GetDiffShapeAngleY(), 0x20);
  EXPECT_EQ(carried.GetOldShapeAngleY(), static_cast<s16>(-0x7FF0));
  EXPECT_EQ(loose.GetDiffShapeAngleY(), 0);
  bgs.Release(&carried);
  bgs.Release(&loose);
}

TEST_F(Registry, SphereProbeNeedsACallback) {
  TestBg bg;
  bg.mTris.emplace_back();
  bgs.Regist(&bg, nullptr);
  dBgS_SphChk sph;
  EXPECT_FALSE(bgs.SphChk(&sph, nullptr));
  sph.mCallback = [](dBgS_SphChk*, cBgD_Vtx_t*, int, int, int, cM3dGPla*, void*) { return 1; };
  EXPECT_TRUE(bgs.SphChk(&sph, nullptr));
  EXPECT_EQ(sph.GetBgIndex(), bg.mId);
  bgs.Release(&bg);
}

class CollisionViewer : public Registry {
 protected:
  void SetUp() override {
    Registry::SetUp();
    dDbVw_deleteDrawPacketList();
    vesk::getTransientSettings() = vesk::TransientSettings{};
  }
  void TearDown() override {
    dComIfGp_setPlayer(0, nullptr);
    vesk::getTransientSettings() = vesk::TransientSettings{};
    dDbVw_deleteDrawPacketList();
    Registry::TearDown();
  }
  static cM3dGTri tri(const cXyz& a, const cXyz& b, const cXyz& c) {
    cM3dGTri t;
    t.setPos(&a, &b, &c);
    return t;
  }
};

TEST_F(CollisionViewer, DrawsCapturedTrianglesBySurfaceKind) {
  TestBg bg;
  bg.mTris.push_back(tri(cXyz(0, 0, 0), cXyz(0, 0, 10), cXyz(10, 0, 0)));  // ground
  bg.mTris.push_back(tri(cXyz(0, 5, 0), cXyz(10, 5, 0), cXyz(0, 5, 10)));  // roof
  bg.mTris.push_back(tri(cXyz(0, 0, 0), cXyz(0, 10, 0), cXyz(0, 0, 10)));  // wall
  bgs.Regist(&bg, nullptr);
  int count = -1;

  bgs.Draw();
  dDbVw_getDrawPacketList(&count);
  EXPECT_EQ(count, 0) << "terrain view off";

  vesk::getTransientSettings().collisionViewTerrain = true;
  vesk::getTransientSettings().terrainViewOpacity = 50.0f;
  bgs.Draw();
  dDbVw_getDrawPacketList(&count);
  EXPECT_EQ(count, 0) << "no player: nothing to centre the view on";

  fopAc_ac_c& player = actor(1);
  dComIfGp_setPlayer(0, &player);
  bgs.Draw();
  const dDbVw_Primitive* prims = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 3);
  const u8 colors[3][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(prims[i].kind, dDbVw_TRIANGLE_e);
    EXPECT_EQ(prims[i].color.r, colors[i][0]) << i;
    EXPECT_EQ(prims[i].color.g, colors[i][1]) << i;
    EXPECT_EQ(prims[i].color.b, colors[i][2]) << i;
    EXPECT_EQ(prims[i].color.a, 127) << "50% of 255, truncated";
  }
  EXPECT_EQ(prims[0].points[0], cXyz(0.0f, 1.0f, 0.0f)) << "one unit out along the normal";

  dDbVw_deleteDrawPacketList();
  vesk::getTransientSettings().collisionViewWireframe = true;
  bgs.Draw();
  prims = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 3 * 3 + 3);
  EXPECT_EQ(prims[0].kind, dDbVw_LINE_e);
  EXPECT_EQ(prims[0].color.r, 255);
  EXPECT_EQ(prims[0].color.b, 255);
  EXPECT_EQ(prims[0].points[0], cXyz(0.0f, 2.0f, 0.0f)) << "two units out along the normal";
  EXPECT_EQ(prims[9].kind, dDbVw_TRIANGLE_e);
  bgs.Release(&bg);
}
