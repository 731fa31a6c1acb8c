// The emitter manager: pools, groups and slots, creation and deletion, and the emitter step with its
// start delay, life, callbacks and key tracks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JKernel/JKRSolidHeap.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAResource.h"
#include "particle_fixture.h"

namespace {

using testing_support::JpcBlock;
using testing_support::JpcResource;

constexpr Vec kOrigin{0.0f, 0.0f, 0.0f};

class ParticleEmitterTest : public jpa_test::ParticleTest {
 protected:
  void SetUp() override {
    jpa_test::ParticleTest::SetUp();
    // The game's particle front end: 3,000 particles, 250 emitters, 19 groups, 2 slots.
    manager_ = std::make_unique<JPAEmitterManager>(3000, 250, heap_, 19, 2);
  }
  void TearDown() override {
    manager_.reset();
    jpa_test::ParticleTest::TearDown();
  }

  // Installs a container of the given effects in the slot.
  JPAResourceManager* install(std::vector<JpcResource> effects, u8 slot = 0) {
    JPAResourceManager* resources = load(jpa_test::container(std::move(effects)));
    manager_->entryResourceManager(resources, slot);
    return resources;
  }

  // An effect whose dynamics have the given life, start delay and rate.
  static JpcResource timed_effect(uint16_t id, int16_t life, int16_t delay = 0, float rate = 0.0f,
                                  uint16_t particleLife = 5) {
    JpcResource effect = jpa_test::simple_effect(id);
    effect.blocks[0].set16(110, static_cast<uint16_t>(life)).set16(112, static_cast<uint16_t>(delay));
    effect.blocks[0].setf(76, rate).set16(114, particleLife);
    return effect;
  }

  JPABaseEmitter* create(u16 id, u8 group = 0, u8 slot = 0, JPAEmitterCallBack* callback = nullptr) {
    return manager_->createSimpleEmitterID(kOrigin, id, group, slot, callback, nullptr);
  }

  std::unique_ptr<JPAEmitterManager> manager_;
};

TEST_F(ParticleEmitterTest, PoolsHoldTheirCounts) {
  EXPECT_EQ(manager_->getFreeEmitterNumber(), 250u);
  EXPECT_EQ(manager_->getFreeParticleNumber(), 3000u);
  EXPECT_EQ(manager_->getEmitterNumber(), 0u);
  install({jpa_test::simple_effect(1)});
  std::vector<JPABaseEmitter*> made;
  for (int i = 0; i < 250; ++i) {
    JPABaseEmitter* emitter = create(1, static_cast<u8>(i % 19));
    ASSERT_NE(emitter, nullptr) << i;
    made.push_back(emitter);
  }
  EXPECT_EQ(create(1), nullptr);
  EXPECT_EQ(manager_->getEmitterNumber(), 250u);
  manager_->forceDeleteEmitter(made[100]);
  // The deleted emitter is at the front of the free list.
  EXPECT_EQ(create(1, 3), made[100]);
  EXPECT_EQ(create(1), nullptr);
}

TEST_F(ParticleEmitterTest, ParticlePoolRunsDryAndRefills) {
  install({timed_effect(1, 0, 0, 0.0f, 100)});
  JPABaseEmitter* emitter = create(1);
  ASSERT_NE(emitter, nullptr);
  manager_->calc(0);  // points the work record at the emitter
  u32 made = 0;
  while (emitter->createParticle() != nullptr) {
    ++made;
  }
  EXPECT_EQ(made, 3000u);
  EXPECT_EQ(manager_->getFreeParticleNumber(), 0u);
  EXPECT_EQ(emitter->createChild(emitter->mAlivePtclBase.getFirst()->getObject()), nullptr);
  manager_->forceDeleteEmitter(emitter);
  EXPECT_EQ(manager_->getFreeParticleNumber(), 3000u);
  EXPECT_TRUE(emitter->checkStatus(JPABaseEmitter::kDeleted | JPABaseEmitter::kNoManagerDelete));
}

TEST_F(ParticleEmitterTest, CreationSetsTheEmitterUp) {
  JpcResource effect = jpa_test::simple_effect(4);
  effect.blocks[0].setf(40, 0.0f).setf(44, 0.0f).setf(48, 2.0f);  // direction (0, 0, 2)
  effect.blocks[1].set_bytes(38, {1, 2, 3, 4, 5, 6, 7, 8});
  install({effect}, 1);
  JPAEmitterCallBack callback;
  JPAParticleCallBack particleCallback;
  const Vec at{1.0f, 2.0f, 3.0f};
  JPABaseEmitter* emitter = manager_->createSimpleEmitterID(at, 4, 7, 1, &callback, &particleCallback);
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->getGroupID(), 7);
  EXPECT_EQ(emitter->getResourceManagerID(), 1);
  EXPECT_EQ(emitter->getEmitterCallBackPtr(), &callback);
  EXPECT_EQ(emitter->getParticleCallBackPtr(), &particleCallback);
  EXPECT_FLOAT_EQ(emitter->mGlobalTrs.z, 3.0f);
  EXPECT_FLOAT_EQ(emitter->mLocalDir.z, 1.0f);
  EXPECT_EQ(emitter->mStatus, 0x30u);
  EXPECT_EQ(emitter->mPrmClr.g, 2);
  EXPECT_EQ(emitter->mEnvClr.a, 8);
  EXPECT_EQ(emitter->mGlobalPrmClr.r, 255);
  EXPECT_EQ(emitter->mDrawTimes, 1);
  EXPECT_EQ(manager_->getGroupList(7)->getNumVorus(), 1u);
  // Each emitter takes the next seed of the manager's generator.
  JPABaseEmitter* second = manager_->createSimpleEmitterID(at, 4, 7, 1, nullptr, nullptr);
  EXPECT_EQ(second->mRndm, emitter->mRndm * 1664525u + 1013904223u);
}

TEST_F(ParticleEmitterTest, CreationRefusesWhatItCannotServe) {
  install({jpa_test::simple_effect(1)});
  EXPECT_EQ(create(2), nullptr);                                 // no such effect
  EXPECT_EQ(create(1, 0, 1), nullptr);                           // empty slot
  EXPECT_EQ(create(1, 19), nullptr);                             // group past the count
  EXPECT_EQ(create(1, 0, 2), nullptr);                           // slot past the count
  EXPECT_EQ(create(1, 255, 255), nullptr);
  EXPECT_EQ(manager_->getFreeEmitterNumber(), 250u);
  manager_->calc(19);
  manager_->forceDeleteGroupEmitter(200);
  manager_->entryResourceManager(nullptr, 9);
  manager_->clearResourceManager(9);
}

TEST_F(ParticleEmitterTest, AnUnloadableHeapLeavesAManagerThatMakesNothing) {
  // A solid heap answers a request it cannot serve with none.
  JKRSolidHeap* tiny = JKRSolidHeap::create(4096, heap_, false);
  ASSERT_NE(tiny, nullptr);
  JPAEmitterManager starved(3000, 250, tiny, 19, 2);
  starved.entryResourceManager(load(jpa_test::container({jpa_test::simple_effect(1)})), 0);
  EXPECT_EQ(starved.getResourceManager(0), nullptr);
  EXPECT_EQ(starved.createSimpleEmitterID(kOrigin, 1, 0, 0, nullptr, nullptr), nullptr);
  starved.calc(0);
}

TEST_F(ParticleEmitterTest, GroupsStepAndDeleteTheirOwnEmitters) {
  install({timed_effect(1, 1)});
  JPABaseEmitter* a = create(1, 2);
  JPABaseEmitter* b = create(1, 2);
  JPABaseEmitter* c = create(1, 5);
  const JSUList<JPABaseEmitter>* group2 = manager_->getGroupList(2);
  ASSERT_EQ(group2->getNumVorus(), 2u);
  EXPECT_EQ(group2->getFirst()->getObject(), a);
  EXPECT_EQ(group2->getLast()->getObject(), b);
  manager_->calc(2);  // tick 0 -> 1
  manager_->calc(2);  // life over, no particles: both finished and deleted
  EXPECT_EQ(group2->getNumVorus(), 0u);
  EXPECT_EQ(manager_->getGroupList(5)->getNumVorus(), 1u);
  EXPECT_EQ(c->mTick, 0u);
  manager_->forceDeleteAllEmitter();
  EXPECT_EQ(manager_->getFreeEmitterNumber(), 250u);
}

TEST_F(ParticleEmitterTest, ClearingASlotDeletesItsEmittersInEveryGroup) {
  install({jpa_test::simple_effect(1)}, 0);
  install({jpa_test::simple_effect(1)}, 1);
  JPABaseEmitter* keep0 = create(1, 0, 0);
  create(1, 0, 1);
  JPABaseEmitter* keep1 = create(1, 4, 0);
  create(1, 4, 1);
  create(1, 18, 1);
  manager_->clearResourceManager(1);
  EXPECT_EQ(manager_->getResourceManager(1), nullptr);
  EXPECT_NE(manager_->getResourceManager(0), nullptr);
  EXPECT_EQ(manager_->getEmitterNumber(), 2u);
  EXPECT_EQ(manager_->getGroupList(0)->getFirst()->getObject(), keep0);
  EXPECT_EQ(manager_->getGroupList(4)->getFirst()->getObject(), keep1);
  EXPECT_EQ(manager_->getGroupList(18)->getNumVorus(), 0u);
  EXPECT_EQ(create(1, 0, 1), nullptr);
}

TEST_F(ParticleEmitterTest, StartDelayHoldsTheTick) {
  install({timed_effect(1, 0, 5)});
  JPABaseEmitter* emitter = create(1);
  for (int step = 0; step < 5; ++step) {
    manager_->calc(0);
    EXPECT_EQ(emitter->mTick, 0u) << step;
  }
  manager_->calc(0);
  EXPECT_EQ(emitter->mTick, 1u);
}

TEST_F(ParticleEmitterTest, LifeEndsEmissionAndTheEmitterAfterItsLastParticle) {
  // One particle a frame, each living 5 frames.
  install({timed_effect(1, 30, 0, 1.0f, 5), timed_effect(2, 0, 0, 1.0f, 5)});
  JPABaseEmitter* mortal = create(1);
  JPABaseEmitter* endless = create(2);
  int steps = 0;
  while (manager_->getGroupList(0)->getNumVorus() == 2 && steps < 100) {
    manager_->calc(0);
    ++steps;
    if (mortal->mTick == 30) {
      EXPECT_FALSE(mortal->checkStatus(JPABaseEmitter::kEmitEnd));
    }
  }
  EXPECT_TRUE(mortal->checkStatus(JPABaseEmitter::kDeleted));
  EXPECT_EQ(steps, 30 + 5 + 1);
  EXPECT_FALSE(endless->checkStatus(JPABaseEmitter::kDeleted));
  EXPECT_GT(endless->getParticleNumber(), 0u);
}

TEST_F(ParticleEmitterTest, ImmortalAndKeptEmittersOutliveTheirLife) {
  install({timed_effect(1, 3)});
  JPABaseEmitter* immortal = create(1);
  immortal->setStatus(JPABaseEmitter::kImmortal);
  JPABaseEmitter* kept = create(1);
  kept->setStatus(JPABaseEmitter::kNoManagerDelete);
  for (int step = 0; step < 10; ++step) {
    manager_->calc(0);
  }
  EXPECT_EQ(manager_->getGroupList(0)->getNumVorus(), 2u);
  EXPECT_TRUE(immortal->checkStatus(JPABaseEmitter::kEmitEnd));
  EXPECT_TRUE(kept->checkStatus(JPABaseEmitter::kEmitEnd));
}

class CountingCallBack : public JPAEmitterCallBack {
 public:
  void execute(JPABaseEmitter*) override { ++executes; }
  void executeAfter(JPABaseEmitter* emitter) override {
    ++afters;
    if (deleteAfter) {
      emitter->setStatus(JPABaseEmitter::kDeleted);
    }
  }
  int executes = 0;
  int afters = 0;
  bool deleteAfter = false;
};

TEST_F(ParticleEmitterTest, StoppedEmittersOnlyRunTheirCallbacks) {
  install({timed_effect(1, 0, 0, 1.0f)});
  JPABaseEmitter* bare = create(1);
  bare->setStatus(JPABaseEmitter::kStopCalc);
  CountingCallBack counting;
  JPABaseEmitter* watched = create(1, 0, 0, &counting);
  watched->setStatus(JPABaseEmitter::kStopCalc);
  for (int step = 0; step < 4; ++step) {
    manager_->calc(0);
  }
  EXPECT_EQ(bare->mTick, 0u);
  EXPECT_EQ(bare->getParticleNumber(), 0u);
  EXPECT_EQ(counting.executes, 4);
  EXPECT_EQ(counting.afters, 4);
  EXPECT_EQ(manager_->getGroupList(0)->getNumVorus(), 2u);
  counting.deleteAfter = true;
  manager_->calc(0);
  EXPECT_EQ(manager_->getGroupList(0)->getNumVorus(), 1u);
}

TEST_F(ParticleEmitterTest, SuppressedEmissionStillCountsTheRate) {
  install({timed_effect(1, 0, 0, 2.0f)});
  JPABaseEmitter* emitter = create(1);
  emitter->setStatus(JPABaseEmitter::kStopEmit);
  manager_->calc(0);
  EXPECT_EQ(emitter->getCurrentCreateNumber(), 2);
  EXPECT_EQ(emitter->getParticleNumber(), 0u);
  emitter->clearStatus(JPABaseEmitter::kStopEmit);
  manager_->calc(0);
  EXPECT_EQ(emitter->getParticleNumber(), 2u);
}

TEST_F(ParticleEmitterTest, KeyTracksDriveEmitterFields) {
  JpcResource effect = timed_effect(1, 0);
  effect.blocks.push_back(testing_support::jpc_kfa1(0, {{0, 1, 0, 0}, {10, 3, 0, 0}}));
  effect.blocks.push_back(testing_support::jpc_kfa1(1, {{0, 7.9f, 0, 0}}));
  effect.blocks.push_back(testing_support::jpc_kfa1(10, {{0, 0.5f, 0, 0}}));
  effect.blocks.push_back(testing_support::jpc_kfa1(2, {{0, 99, 0, 0}}));
  install({effect});
  JPABaseEmitter* emitter = create(1);
  const f32 sweep = emitter->mVolumeSweep;
  for (int step = 0; step < 6; ++step) {
    manager_->calc(0);
  }
  // The sixth step evaluated frame 5.
  EXPECT_FLOAT_EQ(emitter->mRate, 2.0f);
  EXPECT_EQ(emitter->mVolumeSize, 7);
  EXPECT_FLOAT_EQ(emitter->mScaleOut, 0.5f);
  EXPECT_FLOAT_EQ(emitter->mVolumeSweep, sweep);
}

TEST_F(ParticleEmitterTest, YBillboardMatrixFollowsTheCamera) {
  JPADrawInfo info{};
  C_MTXIdentity(info.mCamMtx);
  info.mCamMtx[1][1] = 3.0f;
  info.mCamMtx[2][1] = 4.0f;
  info.mCamMtx[0][3] = 7.0f;
  C_MTXIdentity(info.mPrjMtx);
  install({jpa_test::simple_effect(1)});
  create(1);
  manager_->draw(&info, 0);
  const Mtx& y = manager_->getWorkData()->mYBBCamMtx;
  EXPECT_FLOAT_EQ(y[1][1], 0.6f);
  EXPECT_FLOAT_EQ(y[1][2], -0.8f);
  EXPECT_FLOAT_EQ(y[2][1], 0.8f);
  EXPECT_FLOAT_EQ(y[0][3], 7.0f);
}

}  // namespace

namespace {

TEST_F(ParticleEmitterTest, NegativeLifeEndsEmissionAtOnce) {
  install({timed_effect(1, -1, 0, 1.0f)});
  JPABaseEmitter* emitter = create(1);
  manager_->calc(0);
  EXPECT_TRUE(emitter->checkStatus(JPABaseEmitter::kDeleted));
  EXPECT_EQ(manager_->getFreeParticleNumber(), 3000u);
}

// With interpolation off the hooks hand back the state as it is.
TEST_F(ParticleEmitterTest, InterpolationOffHandsBackCurrentState) {
  install({timed_effect(1, 0, 0, 1.0f)});
  JPABaseEmitter* emitter = create(1);
  manager_->calc(0);
  manager_->calc(0);
  JPABaseParticle* particle = emitter->mAlivePtclBase.getFirst()->getObject();
  JPABaseParticle scratch{};
  f32 age = -5.0f;
  EXPECT_EQ(vesk::interp::particle::present(particle, &scratch, &age), particle);
  EXPECT_FLOAT_EQ(age, particle->mAge);
  EXPECT_FLOAT_EQ(vesk::interp::particle::emitter_age(emitter), 2.0f);
  const Vec at{4.0f, 5.0f, 6.0f};
  Vec out{};
  vesk::interp::particle::emitter_position(&out, emitter, at);
  EXPECT_FLOAT_EQ(out.y, 5.0f);
  vesk::interp::particle::position(&out, particle);
  EXPECT_FLOAT_EQ(out.x, particle->mPosition.x);
  EXPECT_FALSE(vesk::interp::is_enabled());
}

}  // namespace
