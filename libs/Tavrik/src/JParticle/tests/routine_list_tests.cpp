// The routine lists an effect builds from its block flags, in the order they run.
#include <gtest/gtest.h>

#include <vector>

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAResource.h"
#include "particle_fixture.h"

namespace {

using EF = JPAEmitterFunc;
using PF = JPAParticleFunc;
using EList = std::vector<EF>;
using PList = std::vector<PF>;

template <typename Func>
std::vector<Func> run_order(Func* list, u8 length) {
  std::vector<Func> out;
  for (int i = length - 1; i >= 0; --i) {
    out.push_back(list[i]);
  }
  return out;
}

struct Lists {
  EList calcEmitter, drawEmitter, drawEmitterChild;
  PList calcParticle, drawParticle, calcChild, drawChild;
};

class ParticleRoutineListTest : public jpa_test::ParticleTest {
 protected:
  // Lists of an effect with the given base-shape flags and the extra blocks.
  Lists lists_of(testing_support::JpcBlock bsp, std::vector<testing_support::JpcBlock> more = {}) {
    testing_support::JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[1] = bsp;
    for (const auto& block : more) {
      effect.blocks.push_back(block);
    }
    JPAResource* r = load(jpa_test::container({effect}))->getResource(1);
    EXPECT_NE(r, nullptr);
    if (r == nullptr) {
      return {};
    }
    return Lists{run_order(r->mpCalcEmitterFuncList, r->mCalcEmitterFuncListNum),
                 run_order(r->mpDrawEmitterFuncList, r->mDrawEmitterFuncListNum),
                 run_order(r->mpDrawEmitterChildFuncList, r->mDrawEmitterChildFuncListNum),
                 run_order(r->mpCalcParticleFuncList, r->mCalcParticleFuncListNum),
                 run_order(r->mpDrawParticleFuncList, r->mDrawParticleFuncListNum),
                 run_order(r->mpCalcParticleChildFuncList, r->mCalcParticleChildFuncListNum),
                 run_order(r->mpDrawParticleChildFuncList, r->mDrawParticleChildFuncListNum)};
  }
};

TEST_F(ParticleRoutineListTest, PlainBillboard) {
  const Lists l = lists_of(testing_support::jpc_bsp1(2));
  EXPECT_TRUE(l.calcEmitter.empty());
  EXPECT_TRUE(l.calcParticle.empty());
  EXPECT_EQ(l.drawEmitter, (EList{&JPARegistPrmEnv, &JPAGenTexCrdMtxIdt, &JPALoadTex, &JPADrawEmitterCallBackB}));
  EXPECT_EQ(l.drawParticle, (PList{&JPADrawParticleCallBack, &JPADrawBillboard}));
  EXPECT_TRUE(l.drawEmitterChild.empty());
  EXPECT_TRUE(l.drawChild.empty());
}

TEST_F(ParticleRoutineListTest, StripeDrawsOncePerEmitter) {
  const Lists l = lists_of(testing_support::jpc_bsp1(5));
  EXPECT_EQ(l.drawParticle, (PList{&JPADrawParticleCallBack}));
  EXPECT_EQ(l.drawEmitter.back(), EF{&JPADrawStripe});
  EXPECT_EQ(lists_of(testing_support::jpc_bsp1(6)).drawEmitter.back(), EF{&JPADrawStripeX});
}

TEST_F(ParticleRoutineListTest, HiddenParentsKeepTheirCallbacks) {
  const Lists l = lists_of(testing_support::jpc_bsp1(2u | 1u << 27));
  EXPECT_EQ(l.drawParticle, (PList{&JPADrawParticleCallBack}));
  EXPECT_EQ(l.drawEmitter.back(), EF{&JPADrawEmitterCallBackB});
  const Lists stripe = lists_of(testing_support::jpc_bsp1(5u | 1u << 27));
  EXPECT_EQ(stripe.drawEmitter.back(), EF{&JPADrawEmitterCallBackB});
}

TEST_F(ParticleRoutineListTest, ShapesPickTheirDrawRoutine) {
  struct Case {
    u32 shape;
    bool rotate;
    PF routine;
  };
  const Case cases[] = {
      {0, false, &JPADrawPoint},         {1, false, &JPADrawLine},         {2, false, &JPADrawBillboard},
      {2, true, &JPADrawRotBillboard},   {3, false, &JPADrawDirection},    {4, true, &JPADrawRotDirection},
      {7, false, &JPADrawRotation},      {8, true, &JPADrawRotation},      {9, true, &JPADrawDBillboard},
      {10, false, &JPADrawYBillboard},   {10, true, &JPADrawRotYBillboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    std::vector<testing_support::JpcBlock> more;
    if (c.rotate) {
      more.push_back(testing_support::jpc_esp1(1u << 24));
    }
    EXPECT_EQ(lists_of(testing_support::jpc_bsp1(c.shape), more).drawParticle.back(), c.routine);
  }
}

TEST_F(ParticleRoutineListTest, PointsSetTheirSizePerEmitterOrPerParticle) {
  const Lists point = lists_of(testing_support::jpc_bsp1(0));
  EXPECT_EQ(point.drawEmitter, (EList{&JPARegistPrmEnv, static_cast<EF>(&JPASetPointSize), &JPALoadPosMtxCam,
                                      &JPAGenTexCrdMtxIdt, &JPALoadTex, &JPADrawEmitterCallBackB}));
  const Lists scaledLine = lists_of(testing_support::jpc_bsp1(1), {testing_support::jpc_esp1(1)});
  EXPECT_EQ(scaledLine.drawParticle,
            (PList{static_cast<PF>(&JPASetLineWidth), &JPADrawParticleCallBack, &JPADrawLine}));
  // A point has no Y scale to compute.
  const Lists scaledPoint = lists_of(testing_support::jpc_bsp1(0), {testing_support::jpc_esp1(1u | 2u)});
  EXPECT_EQ(scaledPoint.calcParticle, (PList{&JPACalcScaleAnmNormal, &JPACalcScaleX}));
}

TEST_F(ParticleRoutineListTest, ScaleListsFollowTheCycleKinds) {
  struct Case {
    u32 espFlags;
    PList calc;
  };
  const Case cases[] = {
      {1u, {&JPACalcScaleAnmNormal, &JPACalcScaleX, &JPACalcScaleCopy}},
      {1u | 1u << 8, {&JPACalcScaleAnmRepeatX, &JPACalcScaleX, &JPACalcScaleCopy}},
      {1u | 2u | 2u << 8 | 1u << 10,
       {&JPACalcScaleAnmReverseX, &JPACalcScaleX, &JPACalcScaleAnmRepeatY, &JPACalcScaleY}},
      {1u | 2u | 1u << 8, {&JPACalcScaleAnmRepeatX, &JPACalcScaleX, &JPACalcScaleAnmNormal, &JPACalcScaleY}},
      {1u | 2u, {&JPACalcScaleAnmNormal, &JPACalcScaleX, &JPACalcScaleY}},
      {1u | 2u | 2u << 10, {&JPACalcScaleAnmNormal, &JPACalcScaleX, &JPACalcScaleAnmReverseY, &JPACalcScaleY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.espFlags);
    EXPECT_EQ(lists_of(testing_support::jpc_bsp1(2), {testing_support::jpc_esp1(c.espFlags)}).calcParticle, c.calc);
  }
}

TEST_F(ParticleRoutineListTest, ColourAndAlphaByFlagCombination) {
  struct Case {
    const char* name;
    bool prm, env, global, alpha, flick;
    EList calcEmitter;
    PList calcParticle;
    EF drawEmitterFirst;  // none: no colour registration per emitter
    PF drawParticleFirst;
  };
  const EF noE = nullptr;
  const PF noP = nullptr;
  const Case cases[] = {
      {"primary", true, false, false, false, false, {},
       {static_cast<PF>(&JPACalcClrIdxRepeat), static_cast<PF>(&JPACalcPrm)}, static_cast<EF>(&JPARegistEnv),
       &JPARegistPrmAlpha},
      {"both", true, true, false, false, false, {},
       {static_cast<PF>(&JPACalcClrIdxRepeat), static_cast<PF>(&JPACalcEnv), static_cast<PF>(&JPACalcPrm)}, noE,
       &JPARegistPrmAlphaEnv},
      {"environment", false, true, false, false, false, {},
       {static_cast<PF>(&JPACalcClrIdxRepeat), static_cast<PF>(&JPACalcEnv)}, &JPARegistPrm,
       static_cast<PF>(&JPARegistEnv)},
      {"alpha", false, false, false, true, false, {}, {&JPACalcAlphaAnm}, static_cast<EF>(&JPARegistEnv),
       &JPARegistAlpha},
      {"alpha and environment", false, true, false, true, true, {},
       {static_cast<PF>(&JPACalcClrIdxRepeat), static_cast<PF>(&JPACalcEnv), &JPACalcAlphaFlickAnm}, noE,
       &JPARegistAlphaEnv},
      {"emitter-level both", true, true, true, false, false,
       {static_cast<EF>(&JPACalcClrIdxRepeat), static_cast<EF>(&JPACalcEnv), static_cast<EF>(&JPACalcPrm)},
       {&JPACalcColorCopy}, &JPARegistPrmEnv, &JPADrawParticleCallBack},
      {"emitter-level with alpha", true, false, true, true, false,
       {static_cast<EF>(&JPACalcClrIdxRepeat), static_cast<EF>(&JPACalcPrm)}, {&JPACalcColorCopy, &JPACalcAlphaAnm},
       static_cast<EF>(&JPARegistEnv), &JPARegistAlpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::JpcBlock bsp = testing_support::jpc_bsp1(2u | (c.global ? 1u << 12 : 0u));
    if (c.prm) {
      testing_support::jpc_color_keys(bsp, 0, {{0, 1, 2, 3, 4}}, 8);
    }
    if (c.env) {
      testing_support::jpc_color_keys(bsp, 1, {{0, 1, 2, 3, 4}}, 8);
    }
    bsp.set8(33, static_cast<uint8_t>((c.prm ? 0x02 : 0) | (c.env ? 0x08 : 0) | 1 << 4));
    std::vector<testing_support::JpcBlock> more;
    if (c.alpha) {
      more.push_back(testing_support::jpc_esp1(1u << 16 | (c.flick ? 1u << 17 : 0u)));
    }
    const Lists l = lists_of(bsp, more);
    EXPECT_EQ(l.calcEmitter, c.calcEmitter);
    EXPECT_EQ(l.calcParticle, c.calcParticle);
    if (c.drawEmitterFirst != noE) {
      EXPECT_EQ(l.drawEmitter.front(), c.drawEmitterFirst);
    } else {
      EXPECT_EQ(l.drawEmitter.front(), EF{&JPAGenTexCrdMtxIdt});
    }
    EXPECT_EQ(l.drawParticle.front(), c.drawParticleFirst == noP ? PF{&JPADrawParticleCallBack} : c.drawParticleFirst);
  }
}

TEST_F(ParticleRoutineListTest, TextureAnimationPerParticleOrPerEmitter) {
  testing_support::JpcBlock perParticle = testing_support::jpc_bsp1(2);
  perParticle.set8(30, 1 | 2 << 2).set8(31, 1).set8(52, 0);
  const Lists p = lists_of(perParticle);
  EXPECT_EQ(p.calcParticle, (PList{static_cast<PF>(&JPACalcTexIdxReverse)}));
  EXPECT_EQ(p.drawParticle,
            (PList{static_cast<PF>(&JPALoadTexAnm), &JPADrawParticleCallBack, &JPADrawBillboard}));
  EXPECT_EQ(p.drawEmitter, (EList{&JPARegistPrmEnv, &JPAGenTexCrdMtxIdt, &JPADrawEmitterCallBackB}));

  testing_support::JpcBlock perEmitter = testing_support::jpc_bsp1(2u | 1u << 14 | 1u << 24);
  perEmitter.set_bytes(52, std::vector<uint8_t>(40, 0)).set8(30, 1 | 4 << 2).set8(31, 1).set8(92, 0);
  const Lists e = lists_of(perEmitter, {testing_support::jpc_etx1()});
  EXPECT_EQ(e.calcEmitter, (EList{static_cast<EF>(&JPACalcTexIdxRandom)}));
  EXPECT_EQ(e.drawEmitter, (EList{&JPARegistPrmEnv, &JPAGenTexCrdMtxAnm, static_cast<EF>(&JPALoadTexAnm),
                                  &JPALoadExTex, &JPADrawEmitterCallBackB}));
  EXPECT_EQ(e.drawParticle, (PList{&JPALoadCalcTexCrdMtxAnm, &JPADrawParticleCallBack, &JPADrawBillboard}));
}

TEST_F(ParticleRoutineListTest, ChildListsFollowTheChildShape) {
  const Lists plain = lists_of(testing_support::jpc_bsp1(2), {testing_support::jpc_ssp1(10)});
  EXPECT_TRUE(plain.calcChild.empty());
  EXPECT_EQ(plain.drawEmitterChild, (EList{&JPARegistChildPrmEnv, &JPADrawEmitterCallBackB}));
  EXPECT_EQ(plain.drawChild, (PList{&JPADrawParticleCallBack, &JPADrawYBillboard}));

  const Lists fading = lists_of(testing_support::jpc_bsp1(2),
                                {testing_support::jpc_ssp1(0u | 1u << 22 | 1u << 23 | 1u << 24)});
  EXPECT_EQ(fading.calcChild, (PList{&JPACalcChildAlphaOut, &JPACalcChildScaleOut}));
  EXPECT_EQ(fading.drawEmitterChild, (EList{&JPALoadPosMtxCam, &JPADrawEmitterCallBackB}));
  EXPECT_EQ(fading.drawChild, (PList{&JPARegistPrmAlphaEnv, static_cast<PF>(&JPASetPointSize),
                                     &JPADrawParticleCallBack, &JPADrawPoint}));

  const Lists rotating = lists_of(testing_support::jpc_bsp1(2), {testing_support::jpc_ssp1(2u | 1u << 24)});
  EXPECT_EQ(rotating.drawChild.back(), PF{&JPADrawRotBillboard});

  const Lists hidden = lists_of(testing_support::jpc_bsp1(2u | 1u << 28), {testing_support::jpc_ssp1(5)});
  EXPECT_EQ(hidden.drawEmitterChild, (EList{&JPARegistChildPrmEnv, &JPADrawEmitterCallBackB}));
  EXPECT_EQ(hidden.drawChild, (PList{&JPADrawParticleCallBack}));
  const Lists stripe = lists_of(testing_support::jpc_bsp1(2), {testing_support::jpc_ssp1(6)});
  EXPECT_EQ(stripe.drawEmitterChild.back(), EF{&JPADrawStripeX});
}

}  // namespace
