// Emission, spawn volumes, particle birth and motion, children and fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAFieldBlock.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"
#include "particle_fixture.h"

namespace jpa_motion_tests {

using testing_support::JpcBlock;
using testing_support::JpcResource;

constexpr Vec kOrigin{0.0f, 0.0f, 0.0f};
constexpr u32 kRegular = 1u << 1;

u32 volume(u32 type) { return type << 8; }

// The emitter's generator, stepped outside it.
struct Lcg {
  u32 state;
  u32 next() { return state = state * 1664525u + 1013904223u; }
  f32 r01() {
    const u32 bits = (next() >> 9) | 0x3F800000u;
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value - 1.0f;
  }
};

class ParticleMotionTest : public jpa_test::ParticleTest {
 protected:
  void SetUp() override {
    jpa_test::ParticleTest::SetUp();
    manager_ = std::make_unique<JPAEmitterManager>(400, 8, heap_, 2, 1);
  }
  void TearDown() override {
    manager_.reset();
    jpa_test::ParticleTest::TearDown();
  }

  // Dynamics of the flags with a volume of size 10 at full radius, full sweep, no initial velocity,
  // no air resistance loss and the rate given.
  static JpcBlock dynamics(u32 flags, float rate = 0.0f, uint16_t division = 0) {
    JpcBlock bem = testing_support::jpc_bem1(flags);
    bem.setf(76, rate).set16(116, 10).set16(118, division).setf(88, 1.0f).setf(92, 1.0f).setf(96, 1.0f);
    return bem;
  }

  JPABaseEmitter* emitter_of(std::vector<JpcBlock> blocks) {
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[0] = blocks[0];
    for (size_t i = 1; i < blocks.size(); ++i) {
      effect.blocks.push_back(blocks[i]);
    }
    manager_->entryResourceManager(load(jpa_test::container({effect})), 0);
    return manager_->createSimpleEmitterID(kOrigin, 1, 0, 0, nullptr, nullptr);
  }

  // Positions of the emitter's parents, oldest first.
  static std::vector<Vec> positions(JPABaseEmitter* emitter) {
    std::vector<Vec> out;
    for (auto* node = emitter->mAlivePtclBase.getLast(); node != nullptr; node = node->getPrev()) {
      out.push_back(node->getObject()->mPosition);
    }
    return out;
  }

  std::unique_ptr<JPAEmitterManager> manager_;
};

void expect_vec(const Vec& got, const Vec& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(ParticleMotionTest, RateAccumulatesAndTheFirstFrameAlwaysEmits) {
  struct Case {
    float rate;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {0.25f, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {2.5f, {2, 3, 2, 3, 2, 3}},
  };
  for (const Case& c : cases) {
    JPABaseEmitter* emitter = emitter_of({dynamics(volume(4), c.rate)});
    ASSERT_NE(emitter, nullptr);
    for (size_t frame = 0; frame < c.counts.size(); ++frame) {
      manager_->calc(0);
      EXPECT_EQ(emitter->getCurrentCreateNumber(), c.counts[frame]) << c.rate << " frame " << frame;
    }
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleMotionTest, RateStepEmitsOnEveryThirdFrame) {
  JpcBlock bem = dynamics(volume(4), 1.0f);
  bem.set8(120, 2);
  JPABaseEmitter* emitter = emitter_of({bem});
  std::vector<int> counts;
  for (int frame = 0; frame < 7; ++frame) {
    manager_->calc(0);
    counts.push_back(emitter->getCurrentCreateNumber());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));
}

TEST_F(ParticleMotionTest, RegularSphereWalksRingsFromPoleToPole) {
  JPABaseEmitter* emitter = emitter_of({dynamics(kRegular | volume(1), 0.0f, 1)});
  manager_->calc(0);
  const std::vector<Vec> at = positions(emitter);
  ASSERT_EQ(at.size(), 6u);
  EXPECT_NEAR(at.front().y, -10.0f, 1e-3f);
  EXPECT_NEAR(at.back().y, 10.0f, 1e-3f);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_NEAR(at[i].y, 0.0f, 1e-3f) << i;
  }
  for (const Vec& p : at) {
    EXPECT_NEAR(std::sqrt(jpa_math::length_sq(p)), 10.0f, 1e-3f);
  }
}

TEST_F(ParticleMotionTest, RegularLineAndCircleSpaceTheirPoints) {
  JPABaseEmitter* line = emitter_of({dynamics(kRegular | volume(6), 0.0f, 3)});
  manager_->calc(0);
  const std::vector<Vec> onLine = positions(line);
  ASSERT_EQ(onLine.size(), 3u);
  expect_vec(onLine[0], Vec{0, 0, -5}, "line start");
  expect_vec(onLine[1], Vec{0, 0, 0}, "line middle");
  expect_vec(onLine[2], Vec{0, 0, 5}, "line end");
  manager_->forceDeleteAllEmitter();

  JPABaseEmitter* circle = emitter_of({dynamics(kRegular | volume(5), 0.0f, 4)});
  manager_->calc(0);
  const std::vector<Vec> onCircle = positions(circle);
  ASSERT_EQ(onCircle.size(), 4u);
  expect_vec(onCircle[0], Vec{0, 0, 10}, "quarter 0");
  expect_vec(onCircle[1], Vec{10, 0, 0}, "quarter 1");
  expect_vec(onCircle[2], Vec{0, 0, -10}, "quarter 2");
  expect_vec(onCircle[3], Vec{-10, 0, 0}, "quarter 3");
}

// Too few divisions to space regular positions: random positions at the emitter's rate.
TEST_F(ParticleMotionTest, RegularPositionsWithoutDivisionsFallBackToRandom) {
  const struct {
    u32 type;
    uint16_t division;
  } cases[] = {{6, 1}, {6, 0}, {5, 0}, {1, 0}};
  for (const auto& c : cases) {
    JPABaseEmitter* emitter = emitter_of({dynamics(kRegular | volume(c.type), 3.0f, c.division)});
    manager_->calc(0);
    EXPECT_EQ(emitter->getCurrentCreateNumber(), 3) << c.type;
    for (const Vec& p : positions(emitter)) {
      EXPECT_LE(std::sqrt(jpa_math::length_sq(p)), 10.0f + 1e-3f);
    }
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleMotionTest, CylinderAndTorusKeepTheirShapes) {
  JPABaseEmitter* cylinder = emitter_of({dynamics(volume(2), 8.0f)});
  manager_->calc(0);
  for (const Vec& p : positions(cylinder)) {
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 10.0f, 1e-3f);
    EXPECT_LE(std::fabs(p.y), 10.0f);
  }
  manager_->forceDeleteAllEmitter();
  JpcBlock torus = dynamics(volume(3), 8.0f);
  torus.setf(92, 0.2f);
  JPABaseEmitter* ring = emitter_of({torus});
  manager_->calc(0);
  ASSERT_EQ(positions(ring).size(), 8u);
  for (const Vec& p : positions(ring)) {
    const f32 fromRing = std::sqrt(p.x * p.x + p.z * p.z) - 10.0f;
    EXPECT_NEAR(std::sqrt(fromRing * fromRing + p.y * p.y), 2.0f, 1e-3f);
  }
}

TEST_F(ParticleMotionTest, ChildrenInheritScaleColourAndAlpha) {
  JpcBlock bem = dynamics(volume(4), 1.0f);
  bem.set16(110, 1).set16(114, 20);
  JpcBlock ssp = testing_support::jpc_ssp1(2 | 1u << 16 | 1u << 17 | 1u << 18);
  ssp.setf(40, 0.5f).setf(44, 0.5f).setf(48, 0.5f).set_bytes(52, {10, 20, 30, 40, 50, 60, 70, 80});
  JPABaseEmitter* emitter = emitter_of({bem, ssp});
  manager_->calc(0);
  ASSERT_EQ(emitter->mAlivePtclChld.getNum(), 1u);
  const JPABaseParticle* child = emitter->mAlivePtclChld.getFirst()->getObject();
  EXPECT_FLOAT_EQ(child->mScaleX, 0.5f);
  EXPECT_FLOAT_EQ(child->mScaleY, 0.5f);
  EXPECT_EQ(child->mPrmClr.r, 127);
  EXPECT_EQ(child->mPrmClr.a, 127);
  EXPECT_EQ(child->mEnvClr.g, 127);
  // Without inheritance the child shape's own colours hold.
  manager_->forceDeleteAllEmitter();
  JpcBlock plain = testing_support::jpc_ssp1(2);
  plain.set_bytes(52, {10, 20, 30, 40, 50, 60, 70, 80});
  JPABaseEmitter* other = emitter_of({bem, plain});
  manager_->calc(0);
  const JPABaseParticle* own = other->mAlivePtclChld.getFirst()->getObject();
  EXPECT_EQ(own->mPrmClr.g, 20);
  EXPECT_EQ(own->mEnvClr.a, 80);
  EXPECT_FLOAT_EQ(own->mScaleX, 1.0f);
}

// Each emitter draws from its own generator: the rate draw, then the cube's z, y and x.
TEST_F(ParticleMotionTest, CubePositionsComeFromTheEmittersOwnSequence) {
  JPABaseEmitter* emitter = emitter_of({dynamics(volume(0), 1.0f)});
  emitter->mRndm = 12345;
  Lcg lcg{12345};
  lcg.next();
  const f32 z = (lcg.r01() - 0.5f) * 10.0f;
  const f32 y = (lcg.r01() - 0.5f) * 10.0f;
  const f32 x = (lcg.r01() - 0.5f) * 10.0f;
  manager_->calc(0);
  const std::vector<Vec> at = positions(emitter);
  ASSERT_EQ(at.size(), 1u);
  expect_vec(at[0], Vec{x, y, z}, "cube");
}

TEST_F(ParticleMotionTest, ParticlesLiveTheirLifeAndNoLonger) {
  JpcBlock bem = dynamics(volume(4), 1.0f);
  bem.set16(114, 10).set16(110, 1);
  JPABaseEmitter* emitter = emitter_of({bem});
  std::vector<int> ages;
  for (int step = 0; step < 12; ++step) {
    manager_->calc(0);
    if (auto* node = emitter->mAlivePtclBase.getFirst()) {
      ages.push_back(node->getObject()->mAge);
    }
  }
  EXPECT_EQ(ages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A direction speed of 2 along the emitter's +Y, pulled down by gravity of 0.5 per frame.
TEST_F(ParticleMotionTest, GravityAccumulatesOrActsOncePerFrame) {
  for (u32 where : {0u, 2u}) {
    JpcBlock bem = dynamics(volume(4), 1.0f);
    bem.setf(64, 2.0f).set16(110, 1);
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[0] = bem;
    effect.blocks.push_back(testing_support::jpc_fld1(0 | where << 8));
    testing_support::JpcWriter writer = jpa_test::container({effect});
    manager_->entryResourceManager(load(writer), 0);
    JPABaseEmitter* emitter = manager_->createSimpleEmitterID(kOrigin, 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(emitter, nullptr);
    std::vector<f32> speeds;
    for (int step = 0; step < 3; ++step) {
      manager_->calc(0);
      speeds.push_back(emitter->mAlivePtclBase.getFirst()->getObject()->mVelocity.y);
    }
    const std::vector<f32> want = where == 0 ? std::vector<f32>{1.5f, 1.0f, 0.5f} : std::vector<f32>{1.5f, 1.5f, 1.5f};
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(speeds[i], want[i], 1e-5f) << where << " step " << i;
    }
    EXPECT_NEAR(emitter->mAlivePtclBase.getFirst()->getObject()->mPosition.y,
                want[0] + want[1] + want[2], 1e-4f);
    manager_->forceDeleteAllEmitter();
  }
}

// Children keep their birth velocity on their first step and ignore fields unless they inherit them.
TEST_F(ParticleMotionTest, ChildrenAreBornOnScheduleAndIgnoreFieldsUnlessInherited) {
  JpcBlock bem = dynamics(volume(4), 1.0f);
  bem.set16(110, 1).set16(114, 20);
  JpcBlock ssp = testing_support::jpc_ssp1(2);
  ssp.setf(16, 1.0f).setf(24, 0.0f).set8(68, 1).set16(66, 2).set16(64, 10);
  JpcResource effect = jpa_test::simple_effect(1);
  effect.blocks[0] = bem;
  effect.blocks.push_back(ssp);
  effect.blocks.push_back(testing_support::jpc_fld1(0));
  testing_support::JpcWriter writer = jpa_test::container({effect});
  writer.resources[0].field_count = 1;
  manager_->entryResourceManager(load(writer), 0);
  JPABaseEmitter* emitter = manager_->createSimpleEmitterID(kOrigin, 1, 0, 0, nullptr, nullptr);
  ASSERT_NE(emitter, nullptr);
  manager_->calc(0);
  // Age 0: 2 children (every second frame from the start).
  EXPECT_EQ(emitter->mAlivePtclChld.getNum(), 2u);
  JPABaseParticle* child = emitter->mAlivePtclChld.getLast()->getObject();
  const Vec birth = child->mVelocity;
  EXPECT_NEAR(std::sqrt(jpa_math::length_sq(birth)), 1.0f, 1e-4f);
  EXPECT_TRUE((child->mStatus & (JPABaseParticle::kChild | JPABaseParticle::kNoField)) ==
              (JPABaseParticle::kChild | JPABaseParticle::kNoField));
  manager_->calc(0);
  EXPECT_EQ(emitter->mAlivePtclChld.getNum(), 2u);
  manager_->calc(0);
  EXPECT_EQ(emitter->mAlivePtclChld.getNum(), 4u);
  expect_vec(child->mVelocity, birth, "unfielded child");
}

// Fields on a lone particle, with the emitter's transform at rest.
class ParticleFieldTest : public ParticleMotionTest {
 protected:
  JPAFieldBlock* field(JpcBlock fld) {
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[0] = dynamics(volume(4));
    effect.blocks.push_back(fld);
    testing_support::JpcWriter writer = jpa_test::container({effect});
    JPAResourceManager* resources = load(writer);
    manager_->entryResourceManager(resources, 0);
    emitter_ = manager_->createSimpleEmitterID(kOrigin, 1, 0, 0, nullptr, nullptr);
    JPAResource* res = resources->getResource(1);
    EXPECT_NE(res, nullptr);
    work_.mpEmtr = emitter_;
    work_.mpRes = res;
    C_MTXIdentity(work_.mGlobalRot);
    C_MTXIdentity(work_.mRotationMtx);
    work_.mEmitterPos = kOrigin;
    particle_ = JPABaseParticle{};
    particle_.mDrag = 1.0f;
    return res != nullptr ? res->getFld(0) : nullptr;
  }

  // The force one calc adds to this frame's velocity.
  Vec force_at(JPAFieldBlock* block, const Vec& p, f32 time = 0.5f) {
    particle_.mLocalPosition = p;
    particle_.mTime = time;
    particle_.mFieldVel = kOrigin;
    block->prepare(&work_);
    block->calc(&work_, &particle_);
    return particle_.mFieldVel;
  }

  JPAEmitterWorkData work_{};
  JPABaseParticle particle_{};
  JPABaseEmitter* emitter_ = nullptr;
};

constexpr u32 kThisFrame = 2u << 8;

TEST_F(ParticleFieldTest, FadesScaleTheForceOverTheLife) {
  JpcBlock fld = testing_support::jpc_fld1(0 | kThisFrame | 1u << 21);
  fld.setf(48, 0.5f).setf(56, 0.0f);
  JPAFieldBlock* block = field(fld);
  EXPECT_NEAR(force_at(block, kOrigin, 0.25f).y, -0.25f, 1e-6f);
  EXPECT_NEAR(force_at(block, kOrigin, 0.75f).y, -0.5f, 1e-6f);

  JpcBlock gated = testing_support::jpc_fld1(0 | kThisFrame | 1u << 19 | 1u << 22);
  gated.setf(56, 0.2f).setf(52, 0.8f).setf(60, 1.0f);
  block = field(gated);
  EXPECT_EQ(force_at(block, kOrigin, 0.1f).y, 0.0f);
  EXPECT_NEAR(force_at(block, kOrigin, 0.5f).y, -0.5f, 1e-6f);
  EXPECT_NEAR(force_at(block, kOrigin, 0.9f).y, -0.25f, 1e-6f);
  // Children take the force unfaded.
  particle_.mStatus = JPABaseParticle::kChild;
  EXPECT_NEAR(force_at(block, kOrigin, 0.1f).y, -0.5f, 1e-6f);
}

TEST_F(ParticleFieldTest, NewtonPullsHarderInsideItsReferenceDistance) {
  JpcBlock fld = testing_support::jpc_fld1(3 | kThisFrame);
  fld.setf(28, 0.0f).setf(36, 1.0f).setf(44, 10.0f);
  JPAFieldBlock* block = field(fld);
  expect_vec(force_at(block, Vec{0, 0, 5}), Vec{0, 0, -10}, "inside");
  expect_vec(force_at(block, Vec{0, 0, 20}), Vec{0, 0, -2.5f}, "outside");
}

TEST_F(ParticleFieldTest, EveryKindPushesAsItsFormulaSays) {
  const f32 quarter = 3.14159265f / 2.0f;
  struct Case {
    const char* name;
    u32 kind;
    Vec pos, dir;
    f32 mag, p2;
    Vec at, want;
  };
  const Case cases[] = {
      {"gravity", 0, {0, 0, 0}, {0, -1, 0}, 0.5f, 0, {3, 4, 5}, {0, -0.5f, 0}},
      {"air", 1, {0, 0, 0}, {0, 0, 4}, 2.0f, 0, {3, 4, 5}, {0, 0, 2}},
      {"magnet", 2, {0, 10, 0}, {0, 0, 0}, 3.0f, 0, {0, 0, 0}, {0, 3, 0}},
      {"vortex", 4, {0, 0, 2}, {0, 1, 0}, 1.0f, 0.5f, {1, 0, 0}, {0, 0, 0.875f}},
      {"vortex outside", 4, {0, 0, 2}, {0, 1, 0}, 1.0f, 0.5f, {3, 0, 0}, {0, 0, 0.5f}},
      {"spin", 8, {0, 0, 0}, {0, 1, 0}, quarter, 0, {1, 0, 0}, {-1, 0, -1}},
  };
  for (const Case& c : cases) {
    JpcBlock fld = testing_support::jpc_fld1(c.kind | kThisFrame);
    fld.setf(12, c.pos.x).setf(16, c.pos.y).setf(20, c.pos.z);
    fld.setf(24, c.dir.x).setf(28, c.dir.y).setf(32, c.dir.z).setf(36, c.mag).setf(40, c.p2);
    expect_vec(force_at(field(fld), c.at), c.want, c.name);
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleFieldTest, ConvectionTurnsAroundItsRing) {
  JpcBlock fld = testing_support::jpc_fld1(7 | kThisFrame);
  fld.setf(12, 1.0f).setf(24, 0.0f).setf(28, 1.0f).setf(36, 1.0f).setf(44, 1.0f);
  expect_vec(force_at(field(fld), Vec{2, 0, 0}), Vec{0, -1, 0}, "convection");
}

TEST_F(ParticleFieldTest, GravityTurnsWithTheEmitterUnlessFixed) {
  JPAFieldBlock* block = field(testing_support::jpc_fld1(0 | kThisFrame));
  C_MTXRotRad(work_.mGlobalRot, 'z', 3.14159265f / 2.0f);
  expect_vec(force_at(block, kOrigin), Vec{0.5f, 0, 0}, "turned");
  block = field(testing_support::jpc_fld1(0 | kThisFrame | 1u << 17));
  C_MTXRotRad(work_.mGlobalRot, 'z', 3.14159265f / 2.0f);
  expect_vec(force_at(block, kOrigin), Vec{0, -0.5f, 0}, "fixed");
}

TEST_F(ParticleFieldTest, AirCanLimitTheBaseSpeed) {
  JpcBlock fld = testing_support::jpc_fld1(1 | 3u << 8 | 1u << 18);
  fld.setf(40, 1.0f);
  JPAFieldBlock* block = field(fld);
  particle_.mBaseVel = Vec{0, 5, 0};
  force_at(block, kOrigin);
  expect_vec(particle_.mBaseVel, Vec{0, 1, 0}, "limited");
}

TEST_F(ParticleFieldTest, RandomFieldActsOnItsCycle) {
  for (u8 cycle : {0, 4}) {
    JpcBlock fld = testing_support::jpc_fld1(5 | kThisFrame);
    fld.setf(36, 1.0f).set8(64, cycle);
    JPAFieldBlock* block = field(fld);
    std::vector<int> acted;
    for (s16 age = 0; age < 10; ++age) {
      particle_.mAge = age;
      const Vec f = force_at(block, kOrigin);
      if (jpa_math::length_sq(f) > 0.0f) {
        acted.push_back(age);
      }
    }
    const std::vector<int> want = cycle == 0 ? std::vector<int>{0} : std::vector<int>{0, 4, 8};
    EXPECT_EQ(acted, want) << int(cycle);
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleFieldTest, DragMultipliesChildrenByTheMagnitude) {
  JpcBlock fld = testing_support::jpc_fld1(6);
  fld.setf(36, 0.5f);
  JPAFieldBlock* block = field(fld);
  particle_.mStatus = JPABaseParticle::kChild;
  force_at(block, kOrigin);
  force_at(block, kOrigin);
  EXPECT_FLOAT_EQ(particle_.mDrag, 0.25f);
  particle_.mStatus = 0;
  particle_.mDrag = 1.0f;
  force_at(block, kOrigin);
  EXPECT_FLOAT_EQ(particle_.mDrag, 0.5f);
}

TEST(ParticleMath, SplitsAMatrixIntoRotationScaleAndTranslation) {
  Mtx m;
  C_MTXRotRad(m, 'y', 0.5f);
  const f32 columnScale[3] = {2.0f, 3.0f, 4.0f};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      m[r][c] *= columnScale[c];
    }
  }
  m[0][3] = 7.0f;
  Mtx rotation;
  Mtx want;
  C_MTXRotRad(want, 'y', 0.5f);
  Vec scale;
  Vec trans;
  JPASetRMtxSTVecfromMtx(m, rotation, &scale, &trans);
  EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
  EXPECT_NEAR(scale.y, 3.0f, 1e-5f);
  EXPECT_NEAR(scale.z, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(trans.x, 7.0f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(rotation[r][c], want[r][c], 1e-5f);
    }
  }
  Mtx flat{};
  JPASetRMtxTVecfromMtx(flat, rotation, &trans);
  EXPECT_FLOAT_EQ(rotation[1][1], 1.0f);
  EXPECT_FLOAT_EQ(rotation[0][1], 0.0f);
}

}  // namespace jpa_motion_tests
