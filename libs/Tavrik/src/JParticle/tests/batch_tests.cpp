// Batched particle drawing: which effects batch, and the one open-length quads primitive they send.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "JParticle/JPADraw.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"
#include "gx/fifo.hpp"
#include "gx_capture.h"
#include "particle_fixture.h"

namespace jpa_batch_tests {

using testing_support::JpcBlock;
using testing_support::JpcResource;

constexpr uint8_t kQuadsFormat1 = 0x81;

class ParticleBatchTest : public jpa_test::ParticleTest {
 protected:
  void SetUp() override {
    jpa_test::ParticleTest::SetUp();
    static u8 fifoMemory[64];
    GXInit(fifoMemory, sizeof(fifoMemory));
    manager_ = std::make_unique<JPAEmitterManager>(64, 4, heap_, 1, 1);
    C_MTXIdentity(info_.mCamMtx);
    C_MTXIdentity(info_.mPrjMtx);
  }
  void TearDown() override {
    dadaza::gx::fifo::clear_buffer();
    manager_.reset();
    jpa_test::ParticleTest::TearDown();
  }

  // An emitter at (1, 2, 3) of still particles, stepped `steps` times (one particle a step).
  JPABaseEmitter* emitter(JpcBlock bsp, std::vector<JpcBlock> more = {}, int steps = 1) {
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[0] = testing_support::jpc_bem1(4u << 8);
    effect.blocks[0].setf(96, 1.0f);
    effect.blocks[1] = bsp;
    effect.blocks[2] = testing_support::jpc_tdb1(std::vector<uint16_t>(4, 0));
    for (const JpcBlock& block : more) {
      effect.blocks.push_back(block);
    }
    manager_->entryResourceManager(load(jpa_test::container({effect})), 0);
    JPABaseEmitter* made = manager_->createSimpleEmitterID(Vec{1, 2, 3}, 1, 0, 0, nullptr, nullptr);
    EXPECT_NE(made, nullptr);
    for (int i = 0; i < steps; ++i) {
      manager_->calc(0);
    }
    return made;
  }

  bool batchable(JpcBlock bsp, std::vector<JpcBlock> more = {}) {
    JPABaseEmitter* e = emitter(bsp, more, 0);
    const bool out = e != nullptr && e->getResource()->mBatch.mBatchable != 0;
    manager_->forceDeleteAllEmitter();
    return out;
  }

  // The commands one live draw sends to the FIFO.
  std::vector<jpa_gx::Command> draw_live() {
    dadaza::gx::fifo::clear_buffer();
    manager_->draw(&info_, 0);
    const uint8_t* data = dadaza::gx::fifo::get_buffer_data();
    const jpa_gx::Bytes bytes(data, data + dadaza::gx::fifo::get_buffer_size());

    dadaza::gx::fifo::clear_buffer();
    return jpa_gx::parse(bytes);
  }

  static std::vector<const jpa_gx::Command*> batches(const std::vector<jpa_gx::Command>& commands) {
    std::vector<const jpa_gx::Command*> out;
    for (const auto& c : commands) {
      if (c.op == 0x50 && c.hostId == 0x0040) {
        out.push_back(&c);
      }
    }
    return out;
  }

  // The pointers point into the commands, which must outlive them.
  static void batches(std::vector<jpa_gx::Command>&&) = delete;

  std::unique_ptr<JPAEmitterManager> manager_;
  JPADrawInfo info_{};
};

int quad_calls(const std::vector<jpa_gx::Command>& commands) {
  int n = 0;
  for (const auto& c : commands) {
    n += c.op == 0x50 && c.hostId == 0x0042 && c.payload.size() == 32 &&
         std::memcmp(c.payload.data(), jpa_dl, 32) == 0;
  }
  return n;
}

TEST_F(ParticleBatchTest, QuadParticlesGoOutAsOneOpenLengthPrimitive) {
  emitter(testing_support::jpc_bsp1(2), {}, 3);
  const auto commands = draw_live();
  const auto drawn = batches(commands);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->hostPrim, kQuadsFormat1);
  // Three particles of four corners, each a position and a texture coordinate.
  ASSERT_EQ(drawn[0]->payload.size(), 3u * 4u * 20u);
  EXPECT_EQ(quad_calls(commands), 0);
  const uint8_t* v = drawn[0]->payload.data();
  // The first corner of the centred quad, (-25, 25, 0), around the particle at (1, 2, 3).
  EXPECT_FLOAT_EQ(jpa_gx::bef(v), -24.0f);
  EXPECT_FLOAT_EQ(jpa_gx::bef(v + 4), 27.0f);
  EXPECT_FLOAT_EQ(jpa_gx::bef(v + 8), 3.0f);
  EXPECT_FLOAT_EQ(jpa_gx::bef(v + 20 + 12), 1.0f);
  EXPECT_FLOAT_EQ(jpa_gx::bef(v + 40 + 16), 1.0f);
}

TEST_F(ParticleBatchTest, CrossShapesSendEightCornersAParticle) {
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(4), {}, 2);
  for (auto* node = e->mAlivePtclBase.getFirst(); node != nullptr; node = node->getNext()) {
    node->getObject()->mVelocity = Vec{0, 0, 1};
    node->getObject()->mAxis = Vec{0, 1, 0};
  }
  const auto commands = draw_live();
  const auto drawn = batches(commands);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->payload.size(), 2u * 8u * 20u);
}

TEST_F(ParticleBatchTest, CallbacksProjectionAndRecordingDrawOneByOne) {
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(2), {}, 2);
  JPAParticleCallBack callback;
  e->setParticleCallBackPtr(&callback);
  auto commands = draw_live();
  EXPECT_TRUE(batches(commands).empty());
  EXPECT_EQ(quad_calls(commands), 2);
  manager_->forceDeleteAllEmitter();

  emitter(testing_support::jpc_bsp1(2 | 1u << 20), {}, 2);
  commands = draw_live();
  EXPECT_TRUE(batches(commands).empty());
  EXPECT_EQ(quad_calls(commands), 2);

  // A display list being recorded takes no open-length primitive.
  manager_->forceDeleteAllEmitter();
  emitter(testing_support::jpc_bsp1(2), {}, 2);
  commands = jpa_gx::parse(jpa_gx::record([&] { manager_->draw(&info_, 0); }));
  EXPECT_EQ(quad_calls(commands), 2);
}

TEST_F(ParticleBatchTest, OnlyQuadShapesWithVertexStateBatch) {
  JpcBlock texAnm = testing_support::jpc_bsp1(2);
  texAnm.set8(30, 1).set8(31, 2).set_bytes(52, {0, 1});
  const struct {
    const char* name;
    JpcBlock bsp;
    bool want;
  } cases[] = {
      {"billboard", testing_support::jpc_bsp1(2), true},
      {"rotation", testing_support::jpc_bsp1(7), true},
      {"y billboard", testing_support::jpc_bsp1(10), true},
      {"direction billboard", testing_support::jpc_bsp1(9), false},
      {"point", testing_support::jpc_bsp1(0), false},
      {"line", testing_support::jpc_bsp1(1), false},
      {"stripe", testing_support::jpc_bsp1(5), false},
      {"particle texture animation", texAnm, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(batchable(c.bsp), c.want) << c.name;
  }
}

TEST_F(ParticleBatchTest, PerParticleColoursTravelAsVertexColours) {
  // Alpha animation on: the particle's alpha scales the primary colour of each vertex. The extra shape's
  // pivot bits (0, 0) pick the left-top quad.
  JpcBlock esp = testing_support::jpc_esp1(1u << 16);
  esp.setf(44, 0.0f).setf(48, 1.0f).setf(56, 0.5f);
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(2 | 1u << 15), {esp}, 1);
  e->mPrmClr = GXColor{200, 100, 50, 255};
  const auto commands = draw_live();
  const auto drawn = batches(commands);
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0]->payload.size(), 4u * 24u);
  const uint8_t* colour = drawn[0]->payload.data() + 12;
  // Stage 0 reads the rasterised colour and alpha for the batch, then its register inputs come back.
  const std::vector<uint32_t> colorEnv = jpa_gx::bp_values(commands, 0xC0);
  const std::vector<uint32_t> alphaEnv = jpa_gx::bp_values(commands, 0xC1);
  ASSERT_GE(colorEnv.size(), 3u);
  const auto b_of = [](uint32_t v) { return (v >> 8) & 0xF; };
  size_t firstRasterised = colorEnv.size();
  bool registerBefore = false;
  for (size_t k = 0; k < colorEnv.size() && firstRasterised == colorEnv.size(); ++k) {
    if (b_of(colorEnv[k]) == static_cast<uint32_t>(GX_CC_RASC)) {
      firstRasterised = k;
    }
    registerBefore = registerBefore || b_of(colorEnv[k]) == static_cast<uint32_t>(GX_CC_C0);
  }
  EXPECT_LT(firstRasterised, colorEnv.size());
  EXPECT_TRUE(registerBefore);
  EXPECT_EQ(b_of(colorEnv.back()), static_cast<uint32_t>(GX_CC_C0));
  bool rasterisedAlpha = false;
  for (uint32_t v : alphaEnv) {
    rasterisedAlpha = rasterisedAlpha || ((v >> 7) & 7) == static_cast<uint32_t>(GX_CA_RASA);
  }
  EXPECT_TRUE(rasterisedAlpha);

  EXPECT_EQ(colour[0], 200);
  EXPECT_EQ(colour[3], (128 * 255) >> 8);
  manager_->forceDeleteAllEmitter();

  // Rows 3 and 4 of the colour inputs carry the environment colour as a second vertex colour.
  JPABaseEmitter* two = emitter(testing_support::jpc_bsp1(2 | 3u << 15), {esp}, 1);
  two->mEnvClr = GXColor{9, 8, 7, 6};
  const auto secondCommands = draw_live();
  const auto second = batches(secondCommands);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_EQ(second[0]->payload.size(), 4u * 28u);
  EXPECT_EQ(second[0]->payload[16], 9);
  // Colour rows past the table draw one by one.
  manager_->forceDeleteAllEmitter();
  emitter(testing_support::jpc_bsp1(2 | 6u << 15), {esp}, 1);
  const auto pastTable = draw_live();
  EXPECT_TRUE(batches(pastTable).empty());
}

}  // namespace jpa_batch_tests
