// Hit-check objects and status: source records, results and partners, effect counters, hit sounds and
// the debug shapes.
#include <gtest/gtest.h>

#include <cstring>

#include "cc_world.hpp"
#include "d/d_cc_d.h"
#include "d/d_debug_viewer.h"
#include "narwick/gx.h"
#include "testing/log_capture.hpp"

namespace {

const dCcD_SrcGObjInf kSrc = {
    {0x2, {{0x400, 7, 0x1F}, {0xFFFF, 0x3F}, {0x79}}},
    {11, 12, 13, 3, {0x5}},
    {21, 22, 23, 4, {0x2009}},
    {{0x2}},
};

class HitObjects : public ::testing::Test {
 protected:
  void SetUp() override { cc_test::start(); }
  void TearDown() override { cc_test::clear(); }
};

TEST_F(HitObjects, SetCopiesTheSourceAndKeepsResults) {
  dCcD_Cyl cyl;
  cCcD_Obj partner;
  cyl.mObjAt.SetHit(&partner);
  cyl.mObjTg.mRPrm = 0x5;
  cyl.mGObjTg.mShieldRange = 7;
  cyl.mGObjTg.mHitPos.set(1, 2, 3);
  cyl.mGObjAt.mEffCounter = 3;
  const dCcD_SrcCyl src = {kSrc, {{1, 2, 3}, 40, 80}};
  cyl.Set(src);
  EXPECT_EQ(cyl.mFlags, 0x2u);
  EXPECT_EQ(cyl.mObjAt.mType, 0x400u);
  EXPECT_EQ(cyl.mObjAt.mAtp, 7);
  EXPECT_EQ(cyl.mObjAt.mSPrm, 0x1Fu);
  EXPECT_EQ(cyl.mObjTg.mType, 0xFFFFu);
  EXPECT_EQ(cyl.mObjTg.mSPrm, 0x3Fu);
  EXPECT_EQ(cyl.mObjCo.mSPrm, 0x79u);
  EXPECT_EQ(cyl.mObjAt.mRPrm, 1u) << "results are not touched";
  EXPECT_EQ(cyl.mObjAt.mHitObj, &partner);
  EXPECT_EQ(cyl.mObjTg.mRPrm, 0x5u);
  // Sound, hit mark, special kind, material in the source; sound, material, hit mark, special kind here.
  EXPECT_EQ(cyl.GetAtSe(), 11);
  EXPECT_EQ(cyl.GetAtHitMark(), 12);
  EXPECT_EQ(cyl.GetAtSpl(), 13);
  EXPECT_EQ(cyl.GetAtMtrl(), 3);
  EXPECT_EQ(cyl.mGObjAt.mGFlag, 0x5u);
  EXPECT_EQ(cyl.mGObjAt.mEffCounter, 0);
  EXPECT_EQ(cyl.GetTgSe(), 21);
  EXPECT_EQ(cyl.GetTgHitMark(), 22);
  EXPECT_EQ(cyl.GetTgSpl(), 23);
  EXPECT_EQ(cyl.GetTgMtrl(), 4);
  EXPECT_EQ(cyl.mGObjTg.mGFlag, 0x2009u);
  EXPECT_EQ(cyl.mGObjTg.mHitPos, cXyz(0, 0, 0));
  EXPECT_EQ(cyl.mGObjTg.mShieldFrontRangeYAngle, nullptr);
  EXPECT_EQ(cyl.mGObjTg.mShieldRange, 0x4000);
  EXPECT_EQ(cyl.mGObjCo.mGFlag, 0x2u);
  EXPECT_EQ(cyl.center, cXyz(1, 2, 3));
  EXPECT_EQ(cyl.radius, 40.0f);
  EXPECT_EQ(cyl.height, 80.0f);

  dCcD_Sph sph;
  sph.Set(dCcD_SrcSph{kSrc, {{4, 5, 6}, 9}});
  EXPECT_EQ(sph.center, cXyz(4, 5, 6));
  EXPECT_EQ(sph.radius, 9.0f);
  dCcD_Cps cps;
  cps.Set(dCcD_SrcCps{kSrc, {{0, 0, 0}, {0, 10, 0}, 2}});
  EXPECT_EQ(cps.end, cXyz(0, 10, 0));
  EXPECT_EQ(cps.radius, 2.0f);
  dCcD_Tri tri;
  tri.Set(dCcD_SrcTri{kSrc});
  EXPECT_EQ(tri.mObjTg.mType, 0xFFFFu);
}

TEST_F(HitObjects, ShapesAreTheirOwnAttributes) {
  dCcD_Cyl cyl;
  dCcD_Tri tri;
  cCcD_Obj* obj = &cyl;
  EXPECT_EQ(obj->GetShapeAttr(), static_cast<cCcD_ShapeAttr*>(&cyl));
  EXPECT_EQ(static_cast<const cCcD_Obj*>(obj)->GetShapeAttr(), nullptr) << "the const form stays null";
  EXPECT_EQ(obj->GetGObjInf(), static_cast<cCcD_GObjInf*>(&cyl));
  EXPECT_EQ(static_cast<cCcD_Obj*>(&tri)->GetShapeAttr(), static_cast<cCcD_ShapeAttr*>(&tri));
  cCcD_Obj plain;
  EXPECT_EQ(plain.GetShapeAttr(), nullptr);
  EXPECT_EQ(plain.GetGObjInf(), nullptr);
  EXPECT_EQ(plain.GetAc(), nullptr);
}

TEST_F(HitObjects, GroupSettersReplaceExactlyTheirBits) {
  cCcD_ObjTg tg;
  tg.mSPrm = 0xFFFFFFFF;
  tg.SetGrp(0x4);
  EXPECT_EQ(tg.mSPrm, 0xFFFFFFE5u);
  cCcD_ObjCo co;
  co.mSPrm = 0x1;
  co.SetIGrp(0xFF);
  EXPECT_EQ(co.mSPrm, 0xFu);
  co.SetVsGrp(0x30);
  EXPECT_EQ(co.mSPrm, 0x3Fu);
}

TEST_F(HitObjects, ClearingTheRoles) {
  dCcD_Sph sph;
  cCcD_Obj partner;
  sph.mObjAt.SetHit(&partner);
  sph.mObjTg.SetHit(&partner);
  sph.mObjCo.SetHit(&partner);
  sph.mGObjAt.mRPrm = 0xFF;
  sph.mGObjTg.mRPrm = 0xFF;
  sph.mGObjCo.mRPrm = 0xFF;
  sph.mGObjAt.SetHitApid(5);
  sph.mGObjAt.mEffCounter = 3;
  sph.ClrAtHit();
  sph.ClrTgHit();
  sph.ClrCoHit();
  EXPECT_EQ(sph.mObjAt.mRPrm, 0u);
  EXPECT_EQ(sph.mObjAt.mHitObj, nullptr);
  EXPECT_EQ(sph.mGObjAt.mApid, 0xFFFFFFFFu);
  EXPECT_EQ(sph.mGObjAt.mRPrm, 0xFCu);
  EXPECT_EQ(sph.mGObjTg.mRPrm, 0xF8u);
  EXPECT_EQ(sph.mGObjCo.mRPrm, 0xFEu);
  EXPECT_EQ(sph.mGObjAt.mEffCounter, 2);
  sph.mGObjTg.mEffCounter = 4;
  sph.ResetTgHit();
  EXPECT_EQ(sph.mGObjTg.mEffCounter, 0);
}

TEST_F(HitObjects, EffectCounter) {
  dCcD_GAtTgCoCommonBase role;
  struct Case {
    s8 before, after;
  } cases[] = {{5, 4}, {2, 1}, {1, 0}, {0, 0}, {-3, 0}, {-128, 0}};
  for (const Case& c : cases) {
    role.mEffCounter = c.before;
    role.SubtractEffCounter();
    EXPECT_EQ(role.mEffCounter, c.after) << int(c.before);
  }
  role.SetEffCounterTimer();
  EXPECT_EQ(role.mEffCounter, 5);
  EXPECT_TRUE(role.ChkEffCounter());
}

TEST_F(HitObjects, HitSounds) {
  struct Case {
    int se, flag;
    Q4SoundID id;
  } cases[] = {
      {0, 0, 0x4000f}, {7, 0, 0x40007}, {7, 1, 0x40008}, {8, 0, 0x40009}, {8, 1, 0x4000a}, {23, 0, 0x40016},
      {23, 1, 0x40017}, {22, 1, 0x40018}, {13, 0, 0x4000f}, {24, 0, 0},    {255, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dCcD_GObjInf::getHitSeID(u8(c.se), c.flag), c.id) << c.se << " " << c.flag;
  }
}

TEST_F(HitObjects, NoGuardAboveEleven) {
  dCcD_Cps cps;
  cps.SetAtSpl(11);
  EXPECT_FALSE(cps.ChkAtNoGuard());
  cps.SetAtSpl(12);
  EXPECT_TRUE(cps.ChkAtNoGuard());
}

TEST_F(HitObjects, StatusInit) {
  cc_test::CcActor* actor = cc_test::spawn(cXyz(0, 0, 0));
  ASSERT_NE(actor, nullptr);
  actor->current.room_no = 6;
  dCcD_Stts& stts = actor->body.stts;
  stts.mCcMove.set(1, 1, 1);
  stts.mFlag = 1;
  stts.Init(30, 255, actor);
  EXPECT_EQ(stts.GetAc(), actor);
  EXPECT_EQ(stts.GetApid(), actor->id);
  EXPECT_EQ(stts.mWeight, 30);
  EXPECT_EQ(stts.mOwnerByte, 255);
  EXPECT_EQ(stts.mRoomId, 6);
  EXPECT_EQ(stts.mFlag, 0u);
  EXPECT_EQ(*stts.GetCCMoveP(), cXyz(0, 0, 0));
  EXPECT_EQ(static_cast<cCcD_Stts&>(stts).GetGStts(), static_cast<cCcD_GStts*>(static_cast<dCcD_GStts*>(&stts)));
  actor->current.room_no = -1;
  stts.Init(30, 0, actor);
  EXPECT_EQ(stts.mRoomId, 0) << "room 255 becomes 0";

  dCcD_Stts bare;
  bare.Init(100, 0, nullptr);
  EXPECT_EQ(bare.GetAc(), nullptr);
  EXPECT_EQ(bare.GetApid(), 0xFFFFFFFFu);
  EXPECT_TRUE(bare.ChkNoActor());
  EXPECT_EQ(bare.mRoomId, 0);

  bare.PlusDmg(5);
  bare.PlusDmg(3);
  EXPECT_EQ(bare.GetDmg(), 5);
  bare.mTgSpl = 4;
  bare.mAtSpl = 2;
  bare.ClrTg();
  bare.ClrAt();
  EXPECT_EQ(bare.GetDmg(), 0);
  EXPECT_EQ(bare.mTgSpl, 0);
  EXPECT_EQ(bare.mAtSpl, 0);
  EXPECT_EQ(bare.mHitMarkGate, -1);
}

TEST_F(HitObjects, GameStatusMoveShiftsThePartnerIds) {
  dCcD_GStts g;
  EXPECT_EQ(g.mAtApid, 0xFFFFFFFFu);
  EXPECT_EQ(g.mTgOldApid, 0xFFFFFFFFu);
  g.mAtApid = 17;
  g.mTgApid = 23;
  g.Move();
  EXPECT_EQ(g.mAtOldApid, 17u);
  EXPECT_EQ(g.mAtApid, 0u);
  EXPECT_EQ(g.mTgOldApid, 23u);
  EXPECT_EQ(g.mTgApid, 0u);
}

TEST_F(HitObjects, PartnerWithoutActorCountsWithoutLookup) {
  dCcD_Cyl target;
  dCcD_Sph attack;
  target.mObjTg.SetHit(&attack);
  target.mGObjTg.SetHitApid(0xFFFFFFFF);
  EXPECT_FALSE(target.ChkTgHit()) << "no actor and no no-actor bit";
  EXPECT_EQ(target.GetTgHitObj(), nullptr);
  target.mGObjTg.OnRPrm(CCG_TG_RPRM_NO_ACTOR_e);
  EXPECT_TRUE(target.ChkTgHit());
  EXPECT_EQ(target.GetTgHitObj(), &attack);
  EXPECT_EQ(target.GetTgHitGObj(), &attack);
  EXPECT_EQ(target.GetTgHitAc(), nullptr);
  attack.SetAtSe(9);
  EXPECT_EQ(target.GetTgHitObjSe(), 9);
  target.mObjTg.mRPrm = 0;
  EXPECT_FALSE(target.ChkTgHit());
  EXPECT_EQ(target.GetTgHitObj(), &attack) << "the partner query does not test the hit bit";
}

TEST_F(HitObjects, PartnerActorDeletedAfterTheHit) {
  cc_test::CcActor* attacker = cc_test::spawn(cXyz(0, 0, 0));
  ASSERT_NE(attacker, nullptr);
  dCcD_Cyl target;
  target.mObjTg.SetHit(&attacker->body.sph);
  target.mGObjTg.SetHitApid(attacker->id);
  EXPECT_TRUE(target.ChkTgHit());
  EXPECT_EQ(target.GetTgHitAc(), attacker);
  target.mGObjTg.SetHitApid(attacker->id);  // forget the cached pointer, as a new hit would
  cc_test::destroy(attacker);
  EXPECT_EQ(target.mGObjTg.GetAc(), nullptr);
  EXPECT_EQ(target.mGObjTg.mApid, 0xFFFFFFFFu) << "the id is forgotten";
  EXPECT_FALSE(target.ChkTgHit());
  EXPECT_EQ(target.GetTgHitObj(), nullptr);
}

TEST_F(HitObjects, StartAndMoveGiveTheDirections) {
  dCcD_Cyl cyl;
  cyl.StartCAt(cXyz(1, 2, 3));
  EXPECT_EQ(*cyl.GetAtVecP(), cXyz(0, 0, 0));
  cyl.MoveCAt(cXyz(4, 2, 3));
  EXPECT_EQ(*cyl.GetAtVecP(), cXyz(3, 0, 0));
  cyl.MoveCTg(cXyz(4, 7, 3));
  EXPECT_EQ(*cyl.GetTgVecP(), cXyz(0, 5, 0));
  EXPECT_EQ(cyl.center, cXyz(4, 7, 3));
  dCcD_Sph sph;
  sph.StartCAt(cXyz(1, 1, 1));
  sph.MoveCAt(cXyz(1, 1, -1));
  EXPECT_EQ(*sph.GetAtVecP(), cXyz(0, 0, -2));
  dCcD_Cps cps;
  cps.Set(cXyz(0, 0, 0), cXyz(3, 4, 0), 1.0f);
  cps.CalcAtVec();
  cps.CalcTgVec();
  EXPECT_EQ(*cps.GetAtVecP(), cXyz(3, 4, 0));
  EXPECT_EQ(*cps.GetTgVecP(), cXyz(3, 4, 0));
}

TEST_F(HitObjects, DebugShapes) {
  dDbVw_deleteDrawPacketList();
  const GXColor red = {255, 0, 0, 127};
  dCcD_Cyl cyl;
  cyl.Set(cXyz(1, 2, 3), 4.0f, 5.0f);
  cyl.Draw(red);
  dCcD_Sph sph;
  sph.Set(cXyz(6, 7, 8), 9.0f);
  sph.Draw(red);
  dCcD_Cps cps;
  cps.Set(cXyz(0, 0, 0), cXyz(10, 0, 0), 2.0f);
  cps.Draw(red);
  dCcD_Tri tri;
  const cXyz a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
  tri.setPos(&a, &b, &c);
  tri.Draw(red);
  int count = 0;
  const dDbVw_Primitive* p = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(p[0].kind, dDbVw_CYLINDER_e);
  EXPECT_EQ(p[0].points[0], cXyz(1, 2, 3));
  EXPECT_EQ(p[0].radius, 4.0f);
  EXPECT_EQ(p[0].height, 5.0f);
  EXPECT_EQ(p[0].color.a, 127);
  EXPECT_EQ(p[1].kind, dDbVw_SPHERE_e);
  EXPECT_EQ(p[1].radius, 9.0f);
  // The capsule: a matrix-placed unit cylinder along the segment, then a sphere at each end.
  EXPECT_EQ(p[2].kind, dDbVw_CYLINDER_M_e);
  cXyz top, bottom;
  const cXyz up(0, 1, 0), down(0, -1, 0);
  C_MTXMultVec(p[2].mtx, &up, &top);
  C_MTXMultVec(p[2].mtx, &down, &bottom);
  EXPECT_NEAR(top.x, 10.0f, 1e-4f);
  EXPECT_NEAR(bottom.x, 0.0f, 1e-4f);
  EXPECT_NEAR(top.y, 0.0f, 1e-4f);
  EXPECT_EQ(p[3].kind, dDbVw_SPHERE_e);
  EXPECT_EQ(p[3].points[0], cXyz(0, 0, 0));
  EXPECT_EQ(p[3].radius, 2.0f);
  EXPECT_EQ(p[4].points[0], cXyz(10, 0, 0));
  EXPECT_EQ(p[5].kind, dDbVw_TRIANGLE_e);
  EXPECT_EQ(p[5].points[2], cXyz(0, 0, 1));
  dDbVw_deleteDrawPacketList();
}

TEST_F(HitObjects, DestroyingANamedActorlessPartnerIsReported) {
  testing_support::LogCapture log;
  const bool saved = dCcD_GObjInf::m_chkPartnerLife;
  dCcD_GObjInf::m_chkPartnerLife = true;
  {
    dCcD_Sph named;
    dCcD_Sph other;
    dCcD_ClearActorlessPartners();
    dCcD_NoteActorlessPartner(&named);
  }
  EXPECT_EQ(log.count("destroyed while the last check still names it"), 1u);
  {
    dCcD_Sph named;
    dCcD_NoteActorlessPartner(&named);
    dCcD_ClearActorlessPartners();
  }
  EXPECT_EQ(log.count("destroyed while the last check still names it"), 1u) << "a new check forgets the names";
  dCcD_GObjInf::m_chkPartnerLife = saved;
}

}  // namespace
