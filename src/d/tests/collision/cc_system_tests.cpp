// The hit-check system: registration limits, attack and target matching with the game's rules, push-out
// by weight, shields, hit marks, the camera's queries and the collider viewer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cc_world.hpp"
#include "d/d_cc_s.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "d/d_jnt_col.h"
#include "testing/log_capture.hpp"
#include "vesk/avhd/los_mode.hpp"
#include "vesk/settings/settings.hpp"

namespace {

// An attack of type 0x2, power 2, group 0x2; a target taking every type in group 0x2; a push shape of
// group 0x2 pushed against group 0x2.
dCcD_SrcGObjInf attack_src(u32 gflag = 0) {
  return {{0, {{0x2, 2, 0x3}, {0, 0}, {0}}}, {1, 1, 0, 0, {gflag}}, {0, 0, 0, 0, {0}}, {{0}}};
}
dCcD_SrcGObjInf target_src(u32 gflag = 0) {
  return {{0, {{0, 0, 0}, {0xFFFFFFFF, 0x3}, {0}}}, {0, 0, 0, 0, {0}}, {0, 1, 0, 0, {gflag}}, {{0}}};
}
dCcD_SrcGObjInf push_src() { return {{0, {{0, 0, 0}, {0, 0}, {0x13}}}, {0, 0, 0, 0, {0}}, {0, 0, 0, 0, {0}}, {{0}}}; }

// A shape with its own actorless status.
template <class Shape>
struct Loose {
  dCcD_Stts stts;
  Shape shape;
  explicit Loose(const dCcD_SrcGObjInf& src, u8 weight = 100) {
    stts.Init(weight, 0, nullptr);
    shape.dCcD_GObjInf::Set(src);
    shape.SetStts(&stts);
  }
};

class HitSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    cc_test::start();
    ccs = std::make_unique<dCcS>();
    dComIfGp_clearHitMarkRequests();
    saved = vesk::getTransientSettings();
  }
  void TearDown() override {
    vesk::avhd::detail::g_losForceActive = false;
    vesk::avhd::detail::g_losEnemyHitHook = nullptr;
    dComIfGp_setPlayer(0, nullptr);
    vesk::getTransientSettings() = saved;
    dDbVw_deleteDrawPacketList();
    ccs.reset();
    cc_test::clear();
  }
  // One step: every owner moves its status, registers, then the check runs and the viewer clears.
  void step(std::initializer_list<cCcD_Obj*> objs) {
    for (cCcD_Obj* obj : objs) {
      if (cCcD_Stts* stts = obj->GetStts()) {
        static_cast<dCcD_GStts*>(static_cast<dCcD_Stts*>(stts))->Move();
      }
    }
    for (cCcD_Obj* obj : objs) {
      ccs->Set(obj);
    }
    ccs->Move();
    ccs->Draw();
  }
  cc_test::CcActor* actor_at(const cXyz& pos, u8 weight = 100, u8 group = 2) {
    cc_test::CcActor* actor = cc_test::spawn(pos, group);
    EXPECT_NE(actor, nullptr);
    actor->body.stts.Init(weight, 0, actor);
    for (dCcD_GObjInf* obj : {static_cast<dCcD_GObjInf*>(&actor->body.cyl), static_cast<dCcD_GObjInf*>(&actor->body.sph),
                              static_cast<dCcD_GObjInf*>(&actor->body.cps), static_cast<dCcD_GObjInf*>(&actor->body.tri)}) {
      obj->SetStts(&actor->body.stts);
    }
    return actor;
  }

  std::unique_ptr<dCcS> ccs;
  vesk::TransientSettings saved;
};

TEST_F(HitSystem, ListsDropWhatTheyCannotHold) {
  std::vector<std::unique_ptr<Loose<dCcD_Sph>>> attacks, targets, pushes;
  for (int i = 0; i < 257; i++) {
    attacks.push_back(std::make_unique<Loose<dCcD_Sph>>(attack_src()));
    attacks.back()->shape.Set(cXyz(0, 0, 0), 5.0f);
    ccs->Set(&attacks.back()->shape);
  }
  for (int i = 0; i < 769; i++) {
    targets.push_back(std::make_unique<Loose<dCcD_Sph>>(target_src()));
    targets.back()->shape.Set(cXyz(0, 0, 0), 5.0f);
    ccs->Set(&targets.back()->shape);
  }
  for (int i = 0; i < 257; i++) {
    pushes.push_back(std::make_unique<Loose<dCcD_Sph>>(push_src()));
    pushes.back()->shape.Set(cXyz(0, 0, 0), 5.0f);
    ccs->Set(&pushes.back()->shape);
  }
  EXPECT_EQ(ccs->mObjAtCount, 256);
  EXPECT_EQ(ccs->mObjTgCount, 768);
  EXPECT_EQ(ccs->mObjCoCount, 256);
  EXPECT_EQ(ccs->mObjCount, 1280);
  EXPECT_EQ(ccs->mpObjAt[255], &attacks[255]->shape);
  EXPECT_EQ(ccs->mpObjTg[767], &targets[767]->shape);
  EXPECT_EQ(ccs->mpObjCo[255], &pushes[255]->shape);
  pushes[256]->shape.SetC(cXyz(5000, 0, 0));  // the 1283rd object
  ccs->Move();
  EXPECT_TRUE(attacks[255]->shape.ChkAtHit());
  EXPECT_FALSE(attacks[256]->shape.ChkAtHit()) << "the 257th attack takes no part";
  EXPECT_FALSE(targets[768]->shape.ChkTgHit()) << "the 769th target takes no part";
  EXPECT_TRUE(pushes[0]->shape.ChkCoHit());
  EXPECT_FALSE(pushes[256]->shape.ChkCoHit()) << "the 257th push shape takes no part";
  EXPECT_LT(ccs->mDivideArea.max.x, 100.0f) << "objects past 1280 are not in the area box";
  EXPECT_EQ(ccs->mObjAtCountSave, 256);
  EXPECT_EQ(ccs->mObjAtCount, 0);
  ccs->Draw();
}

TEST_F(HitSystem, TheAllObjectsListHoldsTheFirst1280) {
  std::vector<std::unique_ptr<Loose<dCcD_Sph>>> objs;
  for (int i = 0; i < 1281; i++) {
    objs.push_back(std::make_unique<Loose<dCcD_Sph>>(dCcD_SrcGObjInf{}));
    objs.back()->shape.Set(cXyz(i == 1280 ? 9000.0f : 0.0f, 0, 0), 5.0f);
    ccs->Set(&objs.back()->shape);
  }
  ccs->Move();
  EXPECT_FLOAT_EQ(ccs->mDivideArea.max.x, 5.0f) << "the 1281st object is missing from the area box";
}

struct WeightCase {
  u8 wA, wB;
  f32 shareA, shareB;
};

TEST_F(HitSystem, PushOutByWeight) {
  const WeightCase cases[] = {
      {255, 255, 0, 0}, {0, 0, 0, 0}, {30, 100, 0.9f, 0.1f}, {100, 30, 0.1f, 0.9f}, {254, 255, 1, 0},
      {254, 254, 0.5f, 0.5f}, {1, 200, 1, 0}, {200, 200, 0.5f, 0.5f},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.wA) << " against " << int(c.wB));
    Loose<dCcD_Cyl> a(push_src(), c.wA), b(push_src(), c.wB);
    a.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
    b.shape.Set(cXyz(15, 5, 0), 10.0f, 20.0f);
    step({&a.shape, &b.shape});
    EXPECT_TRUE(a.shape.ChkCoHit()) << "the push is recorded either way";
    EXPECT_TRUE(b.shape.ChkCoHit());
    EXPECT_NEAR(a.stts.mCcMove.x, -5.0f * c.shareA, 0.02f);
    EXPECT_NEAR(b.stts.mCcMove.x, 5.0f * c.shareB, 0.02f);
    EXPECT_EQ(a.stts.mCcMove.y, 0.0f) << "horizontal unless both are 3-D pushes";
    EXPECT_NEAR(a.shape.center.x, -5.0f * c.shareA, 0.02f) << "the shape itself moves";
  }
}

TEST_F(HitSystem, PushDirections) {
  {
    Loose<dCcD_Sph> a(push_src(), 100), b(push_src(), 100);
    a.shape.Set(cXyz(0, 0, 0), 10.0f);
    b.shape.Set(cXyz(0, 5, 0), 10.0f);
    step({&a.shape, &b.shape});
    EXPECT_NEAR(a.stts.mCcMove.x, -7.5f, 0.02f) << "centres on one vertical: pushed along x";
    EXPECT_NEAR(b.stts.mCcMove.x, 7.5f, 0.02f);
  }
  {
    dCcD_SrcGObjInf src = push_src();
    src.mObj.mSrcObjHitInf.mObjCo.mSPrm |= CCD_CO_SPRM_3D_e;
    Loose<dCcD_Sph> a(src, 100), b(src, 100);
    a.shape.Set(cXyz(0, 0, 0), 10.0f);
    b.shape.Set(cXyz(0, 5, 0), 10.0f);
    step({&a.shape, &b.shape});
    EXPECT_NEAR(a.stts.mCcMove.y, -7.5f, 0.02f) << "both 3-D: along the centres";
    EXPECT_NEAR(a.stts.mCcMove.x, 0.0f, 1e-4f);
  }
  {
    dCcD_SrcGObjInf fixed = push_src();
    fixed.mObj.mSrcObjHitInf.mObjCo.mSPrm |= CCD_CO_SPRM_NO_CRR_e;
    Loose<dCcD_Sph> a(fixed, 100), b(push_src(), 100);
    a.shape.Set(cXyz(0, 0, 0), 10.0f);
    b.shape.Set(cXyz(5, 0, 0), 10.0f);
    step({&a.shape, &b.shape});
    EXPECT_TRUE(b.shape.ChkCoHit());
    EXPECT_EQ(b.stts.mCcMove, cXyz(0, 0, 0)) << "a never-pushed shape moves nobody";
  }
}

TEST_F(HitSystem, CapsulePushRecordsAndMovesNothing) {
  Loose<dCcD_Cps> a(push_src(), 10);
  Loose<dCcD_Cyl> b(push_src(), 10);
  a.shape.Set(cXyz(-20, 5, 0), cXyz(20, 5, 0), 3.0f);
  b.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  step({&a.shape, &b.shape});
  EXPECT_TRUE(a.shape.ChkCoHit());
  EXPECT_TRUE(b.shape.ChkCoHit());
  EXPECT_EQ(a.stts.mCcMove, cXyz(0, 0, 0));
  EXPECT_EQ(b.stts.mCcMove, cXyz(0, 0, 0));
  EXPECT_EQ(b.shape.center, cXyz(0, 0, 0));
}

TEST_F(HitSystem, PushGroupsAndSameActor) {
  cc_test::CcActor* actor = actor_at(cXyz(0, 0, 0));
  actor->body.cyl.dCcD_GObjInf::Set(push_src());
  actor->body.sph.dCcD_GObjInf::Set(push_src());
  actor->body.cyl.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  actor->body.sph.Set(cXyz(5, 5, 0), 10.0f);
  step({&actor->body.cyl, &actor->body.sph});
  EXPECT_FALSE(actor->body.cyl.ChkCoHit()) << "shapes of one actor are not tested";
  actor->body.sph.mObjCo.OnSPrmBit(CCD_CO_SPRM_SAME_ACTOR_HIT_e);
  step({&actor->body.cyl, &actor->body.sph});
  EXPECT_TRUE(actor->body.cyl.ChkCoHit()) << "unless one asks for it";

  Loose<dCcD_Sph> a(push_src()), b(push_src());
  a.shape.Set(cXyz(0, 0, 0), 10.0f);
  b.shape.Set(cXyz(5, 0, 0), 10.0f);
  b.shape.mObjCo.SetVsGrp(0x20);  // pushes against group 0x4 only
  step({&a.shape, &b.shape});
  EXPECT_FALSE(a.shape.ChkCoHit());
  b.shape.mObjCo.SetVsGrp(0x10);
  b.shape.mObjCo.OnSPrmBit(CCD_CO_SPRM_NO_CO_HIT_INF_SET_e);
  step({&a.shape, &b.shape});
  EXPECT_FALSE(a.shape.ChkCoHit()) << "a hidden partner is not recorded";
  EXPECT_TRUE(b.shape.ChkCoHit());
  EXPECT_EQ(b.stts.mCcMove, cXyz(0, 0, 0)) << "and nothing is pushed";
}

TEST_F(HitSystem, ActorlessStatusesStillCountAsHits) {
  cc_test::CcActor* actor = actor_at(cXyz(0, 0, 0));
  dCcD_Cyl& target = actor->body.cyl;
  target.Set(dCcD_SrcCyl{target_src(), {{0, 0, 0}, 10, 20}});
  Loose<dCcD_Sph> attack(attack_src());
  attack.shape.Set(cXyz(0, 10, 0), 5.0f);
  step({&attack.shape, &target});
  EXPECT_TRUE(target.ChkTgHit()) << "the attacker has no actor";
  EXPECT_EQ(target.GetTgHitAc(), nullptr);
  EXPECT_TRUE(target.mGObjTg.ChkRPrm(CCG_TG_RPRM_NO_ACTOR_e));
  EXPECT_EQ(target.GetTgHitGObj(), &attack.shape);
  EXPECT_TRUE(attack.shape.ChkAtHit());
  EXPECT_EQ(attack.shape.GetAtHitAc(), actor) << "found by its process id";
  EXPECT_EQ(actor->body.stts.GetDmg(), 2) << "the attack power";
  EXPECT_EQ(*target.GetTgHitPosP(), *attack.shape.GetAtHitPosP());
}

TEST_F(HitSystem, AttackOnceHitsInTheFirstStepOnly) {
  cc_test::CcActor* attacker = actor_at(cXyz(0, 0, 0));
  cc_test::CcActor* victim = actor_at(cXyz(0, 0, 0));
  dCcD_Sph& attack = attacker->body.sph;
  dCcD_Cyl& target = victim->body.cyl;
  attack.Set(dCcD_SrcSph{attack_src(CCG_AT_ONCE_e), {{0, 10, 0}, 5}});
  target.Set(dCcD_SrcCyl{target_src(), {{0, 0, 0}, 10, 20}});
  std::vector<bool> hits;
  for (int i = 0; i < 3; i++) {
    step({&attack, &target});
    hits.push_back(attack.ChkAtHit());
  }
  EXPECT_EQ(hits, (std::vector<bool>{true, false, false}));
  target.mGObjTg.OnSPrm(CCG_TG_NO_AT_ONCE_e);
  step({&attack, &target});
  EXPECT_TRUE(attack.ChkAtHit()) << "a target can ask to be hit every step";

  target.mGObjTg.SetGFlag(CCG_TG_ONCE_e);
  attack.mGObjAt.SetGFlag(0);
  hits.clear();
  for (int i = 0; i < 3; i++) {
    step({&attack, &target});
    hits.push_back(target.ChkTgHit());
  }
  EXPECT_EQ(hits, (std::vector<bool>{false, false, false})) << "the attacker was already met in the step before";
  attack.mGObjAt.SetGFlag(CCG_AT_NO_TG_ONCE_e);
  step({&attack, &target});
  EXPECT_TRUE(target.ChkTgHit());
}

TEST_F(HitSystem, ReverseHitStrikesWhatItDoesNotTouch) {
  dCcD_SrcGObjInf src = attack_src();
  src.mObj.mFlags = CCD_OBJ_REVERSE_HIT_e;
  Loose<dCcD_Sph> attack(src);
  attack.shape.Set(cXyz(0, 10, 0), 5.0f);
  Loose<dCcD_Cyl> touched(target_src()), far1(target_src()), far2(target_src()), otherGroup(target_src());
  touched.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  far1.shape.Set(cXyz(500, 0, 0), 10.0f, 20.0f);
  far2.shape.Set(cXyz(-500, 0, 900), 10.0f, 20.0f);
  otherGroup.shape.Set(cXyz(0, 0, 500), 10.0f, 20.0f);
  otherGroup.shape.mObjTg.SetGrp(0x4);
  step({&attack.shape, &touched.shape, &far1.shape, &far2.shape, &otherGroup.shape});
  EXPECT_FALSE(touched.shape.ChkTgHit());
  EXPECT_TRUE(far1.shape.ChkTgHit());
  EXPECT_TRUE(far2.shape.ChkTgHit());
  EXPECT_FALSE(otherGroup.shape.ChkTgHit()) << "groups still apply";
  EXPECT_EQ(*far1.shape.GetTgHitPosP(), cXyz(0, 10, 0)) << "at the centre of the attack's box";
}

TEST_F(HitSystem, ShieldFrontRange) {
  struct Case {
    cXyz attackMotion;
    u8 spl;
    bool blocked;
  } cases[] = {
      {cXyz(0, 0, -10), 0, true},    // coming from straight ahead
      {cXyz(0, 0, 10), 0, false},    // from behind
      {cXyz(-10, 0, -10), 0, true},  // 45 degrees off the front, inside the arc
      {cXyz(0, 0, -10), 12, false},  // attacks above 11 ignore shields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.attackMotion.x << "," << c.attackMotion.z << " spl " << int(c.spl));
    cc_test::CcActor* holder = actor_at(cXyz(0, 0, 0));
    holder->shape_angle.y = 0;
    dCcD_Cyl& shield = holder->body.cyl;
    shield.Set(dCcD_SrcCyl{target_src(CCG_TG_SHIELD_e | CCG_TG_SHIELD_FRONT_e), {{0, 0, 0}, 10, 20}});
    EXPECT_EQ(shield.mGObjTg.mShieldRange, 0x4000);
    Loose<dCcD_Sph> attack(attack_src());
    attack.shape.SetAtSpl(c.spl);
    attack.shape.Set(cXyz(0, 10, 0), 5.0f);
    attack.shape.SetAtVec(c.attackMotion);
    step({&attack.shape, &shield});
    EXPECT_TRUE(shield.ChkTgHit());
    EXPECT_EQ(shield.mGObjTg.ChkRPrm(CCG_TG_RPRM_SHIELD_e), c.blocked);
    EXPECT_EQ(attack.shape.mGObjAt.ChkRPrm(CCG_AT_RPRM_GUARDED_e), c.blocked);
    EXPECT_EQ(holder->body.stts.GetDmg(), c.blocked ? 0 : 2) << "no damage through the shield";
    cc_test::destroy(holder);
  }
}

TEST_F(HitSystem, ShieldFacingFromAPointer) {
  cc_test::CcActor* holder = actor_at(cXyz(0, 0, 0));
  s16 facing = s16(0x8000);
  dCcD_Cyl& shield = holder->body.cyl;
  shield.Set(dCcD_SrcCyl{target_src(CCG_TG_SHIELD_e | CCG_TG_SHIELD_FRONT_e), {{0, 0, 0}, 10, 20}});
  shield.SetTgShieldFrontRangeYAngle(&facing);
  Loose<dCcD_Sph> attack(attack_src());
  attack.shape.Set(cXyz(0, 10, 0), 5.0f);
  attack.shape.SetAtVec(cXyz(0, 0, 10));
  step({&attack.shape, &shield});
  EXPECT_TRUE(shield.mGObjTg.ChkRPrm(CCG_TG_RPRM_SHIELD_e)) << "the shield faces backwards";
  shield.mGObjTg.SetGFlag(CCG_TG_SHIELD_e);
  attack.shape.SetAtVec(cXyz(0, 0, -10));
  step({&attack.shape, &shield});
  EXPECT_TRUE(shield.mGObjTg.ChkRPrm(CCG_TG_RPRM_SHIELD_e)) << "without the front flag every side is shielded";
}

TEST_F(HitSystem, JointShieldWithoutJointsUsesHalfTheRange) {
  struct Case {
    cXyz attackMotion;
    bool withJoints;
    bool blocked;
  } cases[] = {
      {cXyz(0, 0, -10), false, true},
      {cXyz(-10, 0, -10), false, true},   // 0x2000 off the front: the halved range still holds it
      {cXyz(-10, 0, -5), false, false},   // further round: outside the halved range
      {cXyz(0, 0, -10), true, false},     // joints that find nothing never block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.attackMotion.x << "," << c.attackMotion.z << (c.withJoints ? " joints" : ""));
    cc_test::CcActor* holder = actor_at(cXyz(0, 0, 0));
    dJntCol_c joints;
    if (c.withJoints) {
      joints.init(holder, nullptr, nullptr, 0);
      EXPECT_EQ(holder->jnt_col, &joints);
    }
    dCcD_Cyl& shield = holder->body.cyl;
    shield.Set(dCcD_SrcCyl{target_src(CCG_TG_JOINT_SHIELD_e | CCG_TG_SHIELD_FRONT_e), {{0, 0, 0}, 10, 20}});
    Loose<dCcD_Sph> attack(attack_src());
    attack.shape.Set(cXyz(0, 10, 0), 5.0f);
    attack.shape.SetAtVec(c.attackMotion);
    step({&attack.shape, &shield});
    EXPECT_EQ(shield.mGObjTg.ChkRPrm(CCG_TG_RPRM_SHIELD_e), c.blocked);
    holder->jnt_col = nullptr;
    cc_test::destroy(holder);
  }
}

TEST_F(HitSystem, MaterialTable) {
  for (int tg = 0; tg < 10; tg++) {
    for (int at = 0; at < 10; at++) {
      bool want;
      if (tg >= 8 || at >= 8) {
        want = false;
      } else if (tg == 0) {
        want = true;
      } else if (tg == 7) {
        want = at != 4;
      } else {
        want = at == tg;
      }
      EXPECT_EQ(dCcS::ChkAtTgMtrlHit(u8(at), u8(tg)), want) << "attack " << at << " target " << tg;
    }
  }
  struct Case {
    u8 atMtrl, tgMtrl;
    u32 atType, tgGFlag;
    bool hit;
  } cases[] = {
      {1, 1, 0x2, 0, true},      {1, 2, 0x2, 0, false},       {9, 0, 0x2, 0, false},
      {0, 0, 0x400, 0x800, false}, {0, 0, 0x2, 0x800, true},  {1, 0, 0x400, 0x800, true},
  };
  for (const Case& c : cases) {
    Loose<dCcD_Sph> attack(attack_src());
    Loose<dCcD_Cyl> target(target_src(c.tgGFlag));
    attack.shape.SetAtMtrl(c.atMtrl);
    attack.shape.SetAtType(c.atType);
    target.shape.SetTgMtrl(c.tgMtrl);
    attack.shape.Set(cXyz(0, 10, 0), 5.0f);
    target.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
    step({&attack.shape, &target.shape});
    EXPECT_EQ(target.shape.ChkTgHit(), c.hit) << int(c.atMtrl) << " on " << int(c.tgMtrl);
  }
}

TEST_F(HitSystem, HitMarkHoldoff) {
  Loose<dCcD_Sph> attack(attack_src());
  Loose<dCcD_Cyl> target(target_src());
  attack.shape.Set(cXyz(0, 10, 0), 5.0f);
  target.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  std::vector<int> marks;
  for (int i = 1; i <= 12; i++) {
    dComIfGp_clearHitMarkRequests();
    step({&attack.shape, &target.shape});
    int count = 0;
    dComIfGp_getHitMarkRequests(&count);
    if (count != 0) {
      marks.push_back(i);
    }
  }
  EXPECT_EQ(marks, (std::vector<int>{1, 6, 11}));
  int count = 0;
  dComIfGp_clearHitMarkRequests();
  step({&attack.shape});
  step({&attack.shape, &target.shape});
  dComIfGp_getHitMarkRequests(&count);
  EXPECT_EQ(count, 0) << "the target's counter only runs down while it is registered";
}

struct MarkCase {
  u8 atMark, tgMark, atp;
  bool shield;
  int kind;  // -1: none
};

TEST_F(HitSystem, HitMarkKinds) {
  const MarkCase cases[] = {
      {1, 1, 2, false, 1}, {1, 1, 0, false, -1}, {3, 0, 0, false, -1}, {2, 0, 0, false, 2},  {4, 4, 2, false, -1},
      {4, 1, 2, false, 4}, {0, 1, 2, false, -1}, {0, 8, 2, false, 2},  {6, 3, 2, false, 3},  {6, 3, 0, false, -1},
      {6, 5, 0, false, 2}, {6, 8, 0, false, 2},  {1, 0, 2, true, -1},  {1, 6, 2, true, 6},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.atMark) << " on " << int(c.tgMark) << " power " << int(c.atp)
                                      << (c.shield ? " shield" : ""));
    dComIfGp_clearHitMarkRequests();
    Loose<dCcD_Sph> attack(attack_src());
    Loose<dCcD_Cyl> target(target_src());
    attack.shape.SetAtHitMark(c.atMark);
    attack.shape.SetAtAtp(c.atp);
    target.shape.SetTgHitMark(c.tgMark);
    const cXyz pos(1, 2, 3);
    ccs->ProcAtTgHitmark(&attack.shape, &target.shape, &attack.stts, &target.stts, &target.stts, &pos, c.shield);
    int count = 0;
    const dComIfGp_hitMarkRequest* req = dComIfGp_getHitMarkRequests(&count);
    if (c.kind < 0) {
      EXPECT_EQ(count, 0);
    } else {
      ASSERT_EQ(count, 1);
      EXPECT_EQ(req[0].kind, c.kind);
      EXPECT_EQ(req[0].pos, pos);
      EXPECT_EQ(req[0].attackType, 0x2);
      EXPECT_FALSE(req[0].hasScale);
      EXPECT_EQ(req[0].angle.x, 0x4000) << "no motion and no actors: pointing down";
    }
  }
}

TEST_F(HitSystem, HitMarkRulesOfTypesAndFlags) {
  cc_test::CcActor* victim = actor_at(cXyz(0, 0, 0));
  struct Case {
    u32 type, atGFlag, tgGFlag;
    u8 tgSpl;
    s16 gate;
    u32 victimStatus;
    bool mark;
  } cases[] = {
      {0x2, 0, 0, 0, -1, 0, true},
      {0x2, CCG_AT_NO_HITMARK_e, 0, 0, -1, 0, false},
      {0x2, 0, CCG_TG_NO_HITMARK_e, 0, -1, 0, false},
      {0x10000000, 0, 0, 0, -1, 0, false},
      {0x10000000, 0, 0, 0, -1, 0x10000000, true},
      {0x4000, 0, 0, 1, -1, 0, false},
      {0x20, 0, 0, 1, -1, 0, true},
      {0x2000, 0, CCG_TG_NO_HITMARK_2000_e, 0, -1, 0, false},
      {0x2001, 0, CCG_TG_NO_HITMARK_2000_e, 0, -1, 0, true},
      {0x4000, 0, CCG_TG_NO_HITMARK_4000_e, 0, -1, 0, false},
      {0x2, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.type << " " << c.atGFlag << " " << c.tgGFlag);
    dComIfGp_clearHitMarkRequests();
    Loose<dCcD_Sph> attack(attack_src(c.atGFlag));
    attack.shape.SetAtType(c.type);
    dCcD_Cyl& target = victim->body.cyl;
    target.Set(dCcD_SrcCyl{target_src(c.tgGFlag), {{0, 0, 0}, 10, 20}});
    target.SetTgSpl(c.tgSpl);
    victim->status = c.victimStatus;
    victim->body.stts.mHitMarkGate = c.gate;
    const cXyz pos(0, 0, 0);
    ccs->ProcAtTgHitmark(&attack.shape, &target, &attack.stts, &victim->body.stts, &victim->body.stts, &pos, false);
    int count = 0;
    const dComIfGp_hitMarkRequest* req = dComIfGp_getHitMarkRequests(&count);
    EXPECT_EQ(count, c.mark ? 1 : 0);
    if (count == 1) {
      EXPECT_EQ(req[0].actor, victim);
    }
  }
}

TEST_F(HitSystem, CaveRunHookOnlyForThePlayerHittingAnEnemy) {
  static std::vector<fopAc_ac_c*> hits;
  hits.clear();
  vesk::avhd::detail::g_losEnemyHitHook = [](fopAc_ac_c* enemy) { hits.push_back(enemy); };
  cc_test::CcActor* player = actor_at(cXyz(0, 0, 0), 100, 4);
  cc_test::CcActor* enemy = actor_at(cXyz(0, 0, 0), 100, 2);
  cc_test::CcActor* npc = actor_at(cXyz(0, 0, 0), 100, 4);
  dComIfGp_setPlayer(0, player);
  auto hit = [&](cc_test::CcActor* from, cc_test::CcActor* to, bool shield) {
    dCcD_Sph& attack = from->body.sph;
    attack.dCcD_GObjInf::Set(attack_src());
    dCcD_Cyl& target = to->body.cyl;
    target.dCcD_GObjInf::Set(target_src());
    const cXyz pos(0, 0, 0);
    ccs->ProcAtTgHitmark(&attack, &target, &from->body.stts, &to->body.stts, &to->body.stts, &pos, shield);
  };
  hit(player, enemy, false);
  EXPECT_TRUE(hits.empty()) << "the HD layer's mode is off";
  vesk::avhd::detail::g_losForceActive = true;
  hit(player, enemy, false);
  hit(player, enemy, true);
  hit(npc, enemy, false);
  hit(player, npc, false);
  EXPECT_EQ(hits, (std::vector<fopAc_ac_c*>{enemy}));
}

TEST_F(HitSystem, CameraQueriesUseTheLivePushList) {
  cc_test::CcActor* wall = actor_at(cXyz(0, 0, 0));
  dCcD_Cyl& cyl = wall->body.cyl;
  cyl.Set(dCcD_SrcCyl{push_src(), {{0, 0, 0}, 10, 20}});
  Loose<dCcD_Cps> rope(push_src());
  rope.shape.Set(cXyz(100, 0, 0), cXyz(100, 20, 0), 2.0f);
  step({&cyl, &rope.shape});
  EXPECT_FALSE(ccs->ChkCamera(cXyz(-50, 10, 0), cXyz(50, 10, 0), 1.0f, nullptr, nullptr, nullptr))
      << "nothing registered yet this step";
  ccs->Set(&cyl);
  ccs->Set(&rope.shape);
  EXPECT_TRUE(ccs->ChkCamera(cXyz(-50, 10, 0), cXyz(50, 10, 0), 1.0f, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ccs->ChkCamera(cXyz(-50, 10, 0), cXyz(50, 10, 0), 1.0f, nullptr, wall, nullptr));
  EXPECT_FALSE(ccs->ChkCamera(cXyz(-50, 10, 50), cXyz(50, 10, 50), 1.0f, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ccs->ChkCamera(cXyz(-500, 10, 0), cXyz(-400, 10, 0), 1.0f, nullptr, nullptr, nullptr))
      << "outside the area";

  cCcD_ShapeAttr::Shape shape = {};
  EXPECT_TRUE(ccs->chkCameraPoint(cXyz(3, 5, 0), &shape, nullptr, nullptr));
  EXPECT_EQ(shape.mKind, 1u);
  EXPECT_EQ(shape.mRadius, 10.0f);
  EXPECT_FALSE(ccs->chkCameraPoint(cXyz(100, 5, 0), &shape, nullptr, nullptr)) << "capsules do not count";
  EXPECT_FALSE(ccs->chkCameraPoint(cXyz(3, 5, 0), &shape, wall, nullptr));

  cyl.mGObjCo.OnSPrm(CCG_CO_NO_CAMERA_e);
  EXPECT_FALSE(ccs->ChkCamera(cXyz(-50, 10, 0), cXyz(50, 10, 0), 1.0f, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ccs->chkCameraPoint(cXyz(3, 5, 0), &shape, nullptr, nullptr));
  ccs->Move();
  ccs->Draw();
}

TEST_F(HitSystem, ColliderViewer) {
  dCcD_SrcGObjInf all = attack_src();
  all.mObj.mSrcObjHitInf.mObjTg = {0xFFFFFFFF, 0x3};
  all.mObj.mSrcObjHitInf.mObjCo = {0x13};
  Loose<dCcD_Cyl> a(all), b(all);
  a.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  b.shape.Set(cXyz(500, 0, 0), 10.0f, 20.0f);
  b.shape.OffTgSetBit();
  vesk::TransientSettings& view = vesk::getTransientSettings();
  view.collisionViewAttack = true;
  view.collisionViewTarget = true;
  view.collisionViewPush = false;
  view.colliderViewOpacity = 50.0f;
  dDbVw_deleteDrawPacketList();
  ccs->Set(&a.shape);
  ccs->Set(&b.shape);
  ccs->Move();
  ccs->Draw();
  int count = 0;
  const dDbVw_Primitive* p = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 3) << "two attacks and the one target";
  EXPECT_EQ(p[0].color.r, 255);
  EXPECT_EQ(p[0].color.g, 0);
  EXPECT_EQ(p[0].color.a, 127);
  EXPECT_EQ(p[1].points[0], cXyz(500, 0, 0));
  EXPECT_EQ(p[2].color.g, 255);
  EXPECT_EQ(p[2].color.r, 0);
  EXPECT_EQ(p[2].points[0], cXyz(0, 0, 0));

  dDbVw_deleteDrawPacketList();
  view.collisionViewAttack = false;
  view.collisionViewTarget = false;
  view.collisionViewPush = true;
  view.colliderViewOpacity = 100.0f;
  ccs->Set(&a.shape);
  ccs->Move();
  ccs->Draw();
  p = dDbVw_getDrawPacketList(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(p[0].color.r, 255);
  EXPECT_EQ(p[0].color.g, 255);
  EXPECT_EQ(p[0].color.b, 255);
  EXPECT_EQ(p[0].color.a, 255);
  EXPECT_EQ(ccs->mMass_Mng.mCheckKind, 4) << "the mass-check manager is cleared";
}

TEST_F(HitSystem, DestroyedActorlessPartnerIsReported) {
  testing_support::LogCapture log;
  const bool saved = dCcD_GObjInf::m_chkPartnerLife;
  dCcD_GObjInf::m_chkPartnerLife = true;
  Loose<dCcD_Cyl> target(target_src());
  target.shape.Set(cXyz(0, 0, 0), 10.0f, 20.0f);
  {
    Loose<dCcD_Sph> attack(attack_src());
    attack.shape.Set(cXyz(0, 10, 0), 5.0f);
    step({&attack.shape, &target.shape});
    EXPECT_TRUE(target.shape.ChkTgHit());
  }
  EXPECT_EQ(log.count("destroyed while the last check still names it"), 1u);
  {
    Loose<dCcD_Sph> attack(attack_src());
    attack.shape.Set(cXyz(0, 10, 0), 5.0f);
    step({&attack.shape, &target.shape});
    step({&target.shape});
  }
  EXPECT_EQ(log.count("destroyed while the last check still names it"), 1u) << "not named by the last check";
  dCcD_GObjInf::m_chkPartnerLife = saved;
}

}  // namespace
