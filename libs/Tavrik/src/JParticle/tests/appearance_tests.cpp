// Colour, texture-frame, alpha and scale animation of particles, and colour registration.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"
#include "gx_capture.h"
#include "particle_fixture.h"

namespace jpa_appearance_tests {

using testing_support::JpcBlock;
using testing_support::JpcResource;

class ParticleAppearanceTest : public jpa_test::ParticleTest {
 protected:
  void SetUp() override {
    jpa_test::ParticleTest::SetUp();
    static u8 fifoMemory[64];
    GXInit(fifoMemory, sizeof(fifoMemory));
    manager_ = std::make_unique<JPAEmitterManager>(16, 4, heap_, 1, 1);
  }
  void TearDown() override {
    manager_.reset();
    jpa_test::ParticleTest::TearDown();
  }

  // An emitter of an effect with this base shape and the other blocks, ready for direct routine calls.
  void make(JpcBlock bsp, std::vector<JpcBlock> more = {}) {
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[1] = bsp;
    effect.blocks[2] = testing_support::jpc_tdb1(std::vector<uint16_t>(16, 0));
    for (const JpcBlock& block : more) {
      effect.blocks.push_back(block);
    }
    manager_->entryResourceManager(load(jpa_test::container({effect})), 0);
    emitter_ = manager_->createSimpleEmitterID(Vec{0, 0, 0}, 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(emitter_, nullptr);
    work_.mpEmtr = emitter_;
    work_.mpRes = emitter_->getResource();
    particle_ = JPABaseParticle{};
  }

  std::unique_ptr<JPAEmitterManager> manager_;
  JPABaseEmitter* emitter_ = nullptr;
  JPAEmitterWorkData work_{};
  JPABaseParticle particle_{};
};

JpcBlock colored(int16_t length, uint32_t kind) {
  JpcBlock bsp = testing_support::jpc_bsp1(2);
  testing_support::jpc_color_keys(bsp, 0, {{0, 0, 0, 0, 0}, {static_cast<uint16_t>(length), 250, 250, 250, 250}},
                                  length);
  bsp.set8(33, static_cast<uint8_t>(bsp.body[33 - 8] | kind << 4));
  return bsp;
}

TEST_F(ParticleAppearanceTest, ColourIndexKinds) {
  make(colored(10, 0));
  emitter_->mTick = 25;
  JPACalcClrIdxNormal(&work_);
  EXPECT_EQ(work_.mClrKeyFrame, 10);
  JPACalcPrm(&work_);
  EXPECT_EQ(emitter_->mPrmClr.r, 250);
  manager_->forceDeleteAllEmitter();

  make(colored(4, 2));
  std::vector<int> reverse;
  for (u32 t = 0; t < 10; ++t) {
    emitter_->mTick = t;
    JPACalcClrIdxReverse(&work_);
    reverse.push_back(work_.mClrKeyFrame);
  }
  EXPECT_EQ(reverse, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
  manager_->forceDeleteAllEmitter();

  // The random offset 200 under the mask 0x0F adds 8 to the particle's age.
  JpcBlock bsp = colored(20, 1);
  bsp.set8(47, 0x0F);
  make(bsp);
  particle_.mAnmRandom = 200;
  particle_.mAge = 3;
  JPACalcClrIdxRepeat(&work_, &particle_);
  EXPECT_EQ(work_.mClrKeyFrame, 11);
  particle_.mAge = 15;
  JPACalcClrIdxRepeat(&work_, &particle_);
  EXPECT_EQ(work_.mClrKeyFrame, 2);
  particle_.mTime = 0.5f;
  JPACalcClrIdxMerge(&work_, &particle_);
  EXPECT_EQ(work_.mClrKeyFrame, (10 + 8) % 21);
  JPACalcClrIdxRandom(&work_, &particle_);
  EXPECT_EQ(work_.mClrKeyFrame, 8);
  JPACalcPrm(&work_, &particle_);
  EXPECT_EQ(particle_.mPrmClr.g, 100);
}

TEST_F(ParticleAppearanceTest, TextureFrameKinds) {
  JpcBlock bsp = testing_support::jpc_bsp1(2);
  bsp.set8(30, 1 | 2 << 2).set8(31, 3).set_bytes(52, {5, 6, 7}).set8(32, 9).set8(48, 0xFF);
  make(bsp);
  std::vector<int> frames;
  for (u32 t = 0; t < 6; ++t) {
    emitter_->mTick = t;
    JPACalcTexIdxReverse(&work_);
    frames.push_back(emitter_->mTexAnmIdx);
  }
  EXPECT_EQ(frames, (std::vector<int>{5, 6, 7, 6, 5, 6}));
  emitter_->mTick = 40;
  JPACalcTexIdxNormal(&work_);
  EXPECT_EQ(emitter_->mTexAnmIdx, 7);
  JPACalcTexIdxRepeat(&work_);
  EXPECT_EQ(emitter_->mTexAnmIdx, 6);
  JPACalcTexIdxMerge(&work_);
  EXPECT_EQ(emitter_->mTexAnmIdx, 9);
  particle_.mAge = 1;
  JPACalcTexIdxNormal(&work_, &particle_);
  EXPECT_EQ(particle_.mTexAnmIdx, 6);
  particle_.mTime = 0.7f;
  JPACalcTexIdxMerge(&work_, &particle_);
  EXPECT_EQ(particle_.mTexAnmIdx, 7);
  // The random offset under the texture mask: 4 mod 3 frames.
  particle_.mAnmRandom = 4;
  JPACalcTexIdxRandom(&work_, &particle_);
  EXPECT_EQ(particle_.mTexAnmIdx, 6);
  particle_.mAge = 1;
  JPACalcTexIdxRepeat(&work_, &particle_);
  EXPECT_EQ(particle_.mTexAnmIdx, 7);
}

// A texture animation of one frame has no way back: reverse stays on it.
TEST_F(ParticleAppearanceTest, ReverseOfASingleFrameStaysOnIt) {
  JpcBlock bsp = testing_support::jpc_bsp1(2);
  bsp.set8(30, 1 | 2 << 2).set8(31, 1).set_bytes(52, {4});
  make(bsp);
  emitter_->mTick = 7;
  JPACalcTexIdxReverse(&work_);
  EXPECT_EQ(emitter_->mTexAnmIdx, 4);
}

TEST_F(ParticleAppearanceTest, AlphaFadesInAndOut) {
  JpcBlock esp = testing_support::jpc_esp1(1u << 16);
  esp.setf(44, 0.2f).setf(48, 0.8f).setf(52, 0.0f).setf(56, 1.0f).setf(60, 0.0f);
  make(testing_support::jpc_bsp1(2), {esp});
  const struct {
    f32 x;
    int alpha;
  } cases[] = {{0.1f, 127}, {0.5f, 255}, {0.9f, 127}, {1.0f, 0}};
  for (const auto& c : cases) {
    particle_.mTime = c.x;
    JPACalcAlphaAnm(&work_, &particle_);
    EXPECT_EQ(particle_.mPrmColorAlphaAnm, c.alpha) << c.x;
  }
  // Flicker at age 0 sits at the wave's centre line.
  JpcBlock flick = esp;
  flick.set32(8, 3u << 16).setf(64, 0.5f).setf(72, 1.0f);
  manager_->forceDeleteAllEmitter();
  make(testing_support::jpc_bsp1(2), {flick});
  particle_.mTime = 0.5f;
  particle_.mAge = 0;
  particle_.mAlphaWaveRandom = 1.0f;
  JPACalcAlphaFlickAnm(&work_, &particle_);
  EXPECT_EQ(particle_.mPrmColorAlphaAnm, 127);
  particle_.mAge = 6;  // three quarter turns: the bottom of the wave
  JPACalcAlphaFlickAnm(&work_, &particle_);
  EXPECT_EQ(particle_.mPrmColorAlphaAnm, 0);
}

TEST_F(ParticleAppearanceTest, ScaleRatiosAndGrowth) {
  JpcBlock esp = testing_support::jpc_esp1(1 | 2);
  esp.setf(12, 0.5f).setf(16, 0.5f).setf(20, 0.0f).setf(24, 3.0f).set16(40, 4).set16(42, 0);
  make(testing_support::jpc_bsp1(2), {esp});
  particle_.mBaseScale = 2.0f;
  const struct {
    void (*ratio)(JPAEmitterWorkData*, JPABaseParticle*);
    s16 age;
    f32 want;
  } ratios[] = {
      {&JPACalcScaleAnmRepeatX, 6, 0.5f},
      {&JPACalcScaleAnmReverseX, 5, 0.75f},
      {&JPACalcScaleAnmReverseX, 2, 0.5f},
      // A cycle of 0 frames keeps the ratio at 0.
      {&JPACalcScaleAnmRepeatY, 6, 0.0f},
      {&JPACalcScaleAnmReverseY, 6, 0.0f},
  };
  for (const auto& r : ratios) {
    particle_.mAge = r.age;
    work_.mScaleAnm = -1.0f;
    r.ratio(&work_, &particle_);
    EXPECT_FLOAT_EQ(work_.mScaleAnm, r.want) << r.age;
  }
  work_.mScaleAnm = 0.25f;
  JPACalcScaleX(&work_, &particle_);
  EXPECT_FLOAT_EQ(particle_.mScaleX, 1.0f);
  work_.mScaleAnm = 0.75f;
  JPACalcScaleX(&work_, &particle_);
  EXPECT_FLOAT_EQ(particle_.mScaleX, 2.0f * (0.25f * 4.0f + 1.0f));
  JPACalcScaleCopy(&work_, &particle_);
  EXPECT_FLOAT_EQ(particle_.mScaleY, particle_.mScaleX);
}

TEST_F(ParticleAppearanceTest, ChildrenShrinkAndFade) {
  make(testing_support::jpc_bsp1(2));
  particle_.mTime = 0.25f;
  particle_.mBaseScale = 2.0f;
  particle_.mAlphaWaveRandom = 4.0f;
  JPACalcChildAlphaOut(&work_, &particle_);
  JPACalcChildScaleOut(&work_, &particle_);
  EXPECT_EQ(particle_.mPrmColorAlphaAnm, 191);
  EXPECT_FLOAT_EQ(particle_.mScaleX, 1.5f);
  EXPECT_FLOAT_EQ(particle_.mScaleY, 3.0f);
}

// Colour register writes: register 0 in BP 0xE2 (red, alpha) and 0xE3 (blue, green), register 1 in 0xE4, 0xE5.
TEST_F(ParticleAppearanceTest, RegistrationAppliesTheGlobalMultipliers) {
  make(testing_support::jpc_bsp1(2));
  emitter_->mPrmClr = GXColor{200, 100, 50, 255};
  emitter_->mEnvClr = GXColor{10, 20, 30, 40};
  emitter_->mGlobalPrmClr = GXColor{127, 255, 255, 127};
  emitter_->mGlobalEnvClr = GXColor{255, 255, 127, 0};
  const auto commands = jpa_gx::parse(jpa_gx::record([&] { JPARegistPrmEnv(&work_); }));
  EXPECT_EQ(jpa_gx::bp_values(commands, 0xE2), (std::vector<uint32_t>{100u | 127u << 12}));
  EXPECT_EQ(jpa_gx::bp_values(commands, 0xE3), (std::vector<uint32_t>{50u | 100u << 12}));
  EXPECT_EQ(jpa_gx::bp_values(commands, 0xE4), (std::vector<uint32_t>{10u | 40u << 12}));
  EXPECT_EQ(jpa_gx::bp_values(commands, 0xE5), (std::vector<uint32_t>{15u | 20u << 12}));

  // A particle's alpha scales register 0's alpha once more.
  particle_.mPrmColorAlphaAnm = 127;
  const auto alpha = jpa_gx::parse(jpa_gx::record([&] { JPARegistAlpha(&work_, &particle_); }));
  EXPECT_EQ(jpa_gx::bp_values(alpha, 0xE2), (std::vector<uint32_t>{100u | 63u << 12}));
  EXPECT_TRUE(jpa_gx::bp_values(alpha, 0xE4).empty());
}

TEST_F(ParticleAppearanceTest, BatchedRegistrationFillsTheVertexColours) {
  make(testing_support::jpc_bsp1(2));
  emitter_->mPrmClr = GXColor{200, 100, 50, 255};
  emitter_->mEnvClr = GXColor{10, 20, 30, 40};
  particle_.mPrmClr = GXColor{1, 2, 3, 255};
  particle_.mEnvClr = GXColor{4, 5, 6, 7};
  particle_.mPrmColorAlphaAnm = 255;
  JPADrawContext ctx;
  ctx.mMode = JPADrawContext::kBatched;
  ctx.mClr0On = true;
  ctx.mClr1On = true;
  work_.mpDrawCtx = &ctx;
  const auto commands = jpa_gx::parse(jpa_gx::record([&] {
    JPARegistAlpha(&work_, &particle_);
  }));
  EXPECT_EQ(jpa_gx::count_op(commands, 0x61), 0);
  EXPECT_EQ(ctx.mClr0.r, 200);
  EXPECT_EQ(ctx.mClr1.b, 30);
  JPARegistPrmAlphaEnv(&work_, &particle_);
  EXPECT_EQ(ctx.mClr0.g, 2);
  EXPECT_EQ(ctx.mClr1.g, 5);
  JPARegistEnv(&work_, &particle_);
  EXPECT_EQ(ctx.mClr0.r, 200);
  EXPECT_EQ(ctx.mClr1.r, 4);
  work_.mpDrawCtx = nullptr;
}

TEST_F(ParticleAppearanceTest, PointAndLineSizesFollowTheDrawSize) {
  make(testing_support::jpc_bsp1(0));
  work_.mGlobalPtclSclX = 2.0f;
  particle_.mScaleX = 1.5f;
  u8 size = 0;
  u32 offsets = 0;
  JPASetPointSize(&work_, &particle_);
  GXGetPointSize(&size, &offsets);
  EXPECT_EQ(size, 75);
  EXPECT_EQ(offsets, 5u);
  JPASetLineWidth(&work_);
  GXGetLineWidth(&size, &offsets);
  EXPECT_EQ(size, 50);
}

}  // namespace jpa_appearance_tests
