// Particle drawing: the GX set-up of a group and of a shape, the matrix of every quad shape, points, lines,
// stripes, and the order of parents and children.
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
#include "narwick/gx/gx_internal.hpp"
#include "particle_fixture.h"

namespace jpa_draw_tests {

using testing_support::JpcBlock;
using testing_support::JpcResource;

// Vertex format 1: three f32 of position and two of texture coordinate.
constexpr uint32_t kDirectStride = 20;

class ParticleDrawTest : public jpa_test::ParticleTest {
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
    manager_.reset();
    jpa_test::ParticleTest::TearDown();
  }

  // An emitter at `at` whose particles stand still at birth (a point volume without speed); `steps`
  // steps of it with one particle per step.
  JPABaseEmitter* emitter(JpcBlock bsp, std::vector<JpcBlock> more = {}, Vec at = Vec{1, 2, 3}, int steps = 1) {
    JpcResource effect = jpa_test::simple_effect(1);
    effect.blocks[0] = testing_support::jpc_bem1(4u << 8);
    effect.blocks[0].setf(96, 1.0f);
    effect.blocks[1] = bsp;
    for (const JpcBlock& block : more) {
      effect.blocks.push_back(block);
    }
    manager_->entryResourceManager(load(jpa_test::container({effect})), 0);
    JPABaseEmitter* made = manager_->createSimpleEmitterID(at, 1, 0, 0, nullptr, nullptr);
    EXPECT_NE(made, nullptr);
    for (int i = 0; i < steps; ++i) {
      manager_->calc(0);
    }
    return made;
  }

  std::vector<jpa_gx::Command> draw() {
    return jpa_gx::parse(jpa_gx::record([&] { manager_->draw(&info_, 0); }), kDirectStride);
  }

  // Draws into the live state (a recorded list puts the state back when it ends), then drops the commands.
  void draw_live() {
    manager_->draw(&info_, 0);
    dadaza::gx::fifo::clear_buffer();
  }

  std::unique_ptr<JPAEmitterManager> manager_;
  JPADrawInfo info_{};
};

void expect_rows(const float got[3][4], const std::vector<std::vector<float>>& want, const char* what) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got[r][c], want[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
    }
  }
}

// The called lists of a draw, each compared with the shared quad lists.
int calls_of(const std::vector<jpa_gx::Command>& commands, const u8 (&list)[32]) {
  int n = 0;
  for (const auto& c : commands) {
    n += c.op == 0x50 && c.hostId == 0x0042 && c.payload.size() == 32 && std::memcmp(c.payload.data(), list, 32) == 0;
  }
  return n;
}

TEST(ParticleQuadGeometry, TablesHoldTheQuadsOfEveryPlaneAndPivot) {
  const s8* centre = jpa_pos + jpa_draw::quad_offset(0, 1, 1);
  const s8 want[12] = {-25, 25, 0, 25, 25, 0, 25, -25, 0, -25, -25, 0};
  EXPECT_EQ(std::memcmp(centre, want, 12), 0);
  // Left-top pivot in the XZ plane: x in [0, 50], z in [0, 50].
  const s8* xz = jpa_pos + jpa_draw::quad_offset(1, 0, 0);
  EXPECT_EQ(xz[0], 0);
  EXPECT_EQ(xz[3], 50);
  EXPECT_EQ(xz[8], 50);
  // The cross's second quad is 72 corners on: the YZ plane with the same pivot.
  EXPECT_EQ(jpa_draw::quad_offset(2, 2, 0) - jpa_draw::quad_offset(0, 2, 0), 72u * 3u);
  const s8* yz = jpa_pos + jpa_draw::quad_offset(2, 1, 1);
  EXPECT_EQ(yz[0], 0);
  EXPECT_EQ(yz[2], -25);
  EXPECT_EQ(jpa_crd[8 + 2], 2);
  EXPECT_EQ(jpa_dl[0], 0x80);
  EXPECT_EQ(jpa_dl_x[2], 8);
  EXPECT_EQ(jpa_dl_x[11], 72);
}

TEST_F(ParticleDrawTest, BillboardLoadsItsMatrixAndCallsTheQuadList) {
  emitter(testing_support::jpc_bsp1(2));
  info_.mCamMtx[0][3] = 10.0f;
  const auto commands = draw();
  float m[3][4];
  ASSERT_TRUE(jpa_gx::matrix_at(commands, 0, m));
  expect_rows(m, {{1, 0, 0, 11}, {0, 1, 0, 2}, {0, 0, 1, 3}}, "billboard");
  EXPECT_EQ(calls_of(commands, jpa_dl), 1);
}

TEST_F(ParticleDrawTest, EveryQuadShapeBuildsItsMatrix) {
  const f32 a = 0.6f;
  const f32 b = 0.8f;
  const f32 k = 1.0f / 3.0f;
  const f32 q = 0.57735f;
  struct Case {
    const char* name;
    u32 flags;
    bool rotate;
    std::vector<std::vector<float>> rows;
    bool cross;
  };
  // A particle at (1, 2, 3) turned a quarter turn, moving along +Z, its axis +Y; base size 2 x 3.
  const Case cases[] = {
      {"rot billboard", 2, true, {{0, -3, 0, 1}, {2, 0, 0, 2}, {0, 0, 1, 3}}, false},
      {"y billboard", 10, false, {{2, 0, 0, 1}, {0, a * 3, -b, 6}, {0, b * 3, a, 11}}, false},
      {"rot y billboard", 10, true, {{0, -3, 0, 1}, {a * 2, 0, -b, 6}, {b * 2, 0, a, 11}}, false},
      // Columns: the rebuilt axis cross(v, w) = +Y, v = +Z, w = cross(+Y, +Z) = +X.
      {"direction", 3, false, {{0, 0, 1, 1}, {2, 0, 0, 2}, {0, 3, 0, 3}}, false},
      {"direction cross", 4, false, {{0, 0, 2, 1}, {2, 0, 0, 2}, {0, 3, 0, 3}}, true},
      {"rotation z", 7 | 2u << 7, true, {{0, -3, 0, 1}, {2, 0, 0, 2}, {0, 0, 1, 3}}, false},
      {"rotation diagonal", 7 | 3u << 7, true,
       {{2 * k, 3 * (k - q), k + q, 1}, {2 * (k + q), 3 * k, k - q, 2}, {2 * (k - q), 3 * (k + q), k, 3}}, false},
      // D x R with R about Y (s = 1, c = 0) scaled by the XY plane.
      {"rot direction", 3, true, {{2, 0, 0, 1}, {0, 0, -1, 2}, {0, 3, 0, 3}}, false},
  };
  for (const Case& c : cases) {
    JpcBlock bsp = testing_support::jpc_bsp1(c.flags);
    bsp.setf(16, 2.0f).setf(20, 3.0f);
    std::vector<JpcBlock> more;
    if (c.rotate) {
      JpcBlock esp = testing_support::jpc_esp1(1u << 24);
      esp.setf(76, 16384.0f).setf(84, 0.0f);
      more.push_back(esp);
    }
    JPABaseEmitter* e = emitter(bsp, more);
    JPABaseParticle* p = e->mAlivePtclBase.getFirst()->getObject();
    p->mVelocity = Vec{0, 0, 1};
    p->mAxis = Vec{0, 1, 0};
    C_MTXIdentity(info_.mCamMtx);
    if ((c.flags & 0xF) == 10) {
      // Y billboard values (0.6, 0.8) from the camera's Y column; P = camera x (1, 2, 3) = (1, 6, 11).
      info_.mCamMtx[1][1] = 3.0f;
      info_.mCamMtx[2][1] = 4.0f;
    }
    const auto commands = draw();
    float m[3][4];
    ASSERT_TRUE(jpa_gx::matrix_at(commands, 0, m)) << c.name;
    expect_rows(m, c.rows, c.name);
    EXPECT_EQ(calls_of(commands, c.cross ? jpa_dl_x : jpa_dl), 1) << c.name;
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleDrawTest, DirectionShapesSkipWhatHasNoDirection) {
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(3));
  JPABaseParticle* p = e->mAlivePtclBase.getFirst()->getObject();
  p->mVelocity = Vec{0, 0, 0};
  EXPECT_EQ(calls_of(draw(), jpa_dl), 0);
  // Velocity along the axis: no cross direction.
  p->mVelocity = Vec{0, 2, 0};
  p->mAxis = Vec{0, 1, 0};
  EXPECT_EQ(calls_of(draw(), jpa_dl), 0);
  p->mVelocity = Vec{1, 0, 0};
  EXPECT_EQ(calls_of(draw(), jpa_dl), 1);
}

TEST_F(ParticleDrawTest, DirectionBillboardTurnsAcrossTheView) {
  JpcBlock bsp = testing_support::jpc_bsp1(9);
  bsp.setf(16, 2.0f).setf(20, 3.0f);
  JPABaseEmitter* e = emitter(bsp);
  JPABaseParticle* p = e->mAlivePtclBase.getFirst()->getObject();
  // Along the view axis there is nothing across it.
  p->mVelocity = Vec{0, 0, 1};
  EXPECT_EQ(calls_of(draw(), jpa_dl), 0);
  p->mVelocity = Vec{1, 0, 0};
  const auto commands = draw();
  EXPECT_EQ(calls_of(commands, jpa_dl), 1);
  float m[3][4];
  ASSERT_TRUE(jpa_gx::matrix_at(commands, 0, m));
  // v = cross(+X, +Z) = -Y.
  expect_rows(m, {{0, 3, 0, 1}, {-2, 0, 0, 2}, {0, 0, 1, 3}}, "direction billboard");
}

// Direction from each particle to the next newer one, or to the emitter for the newest.
TEST_F(ParticleDrawTest, PreviousParticleDirectionPointsToTheNewerOne) {
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(3 | 4u << 4), {}, Vec{1, 2, 3}, 2);
  JPABaseParticle* newest = e->mAlivePtclBase.getFirst()->getObject();
  JPABaseParticle* oldest = e->mAlivePtclBase.getLast()->getObject();
  newest->mPosition = Vec{1, 2, 0};
  oldest->mPosition = Vec{0, 2, 0};
  newest->mAxis = oldest->mAxis = Vec{0, 1, 0};
  const auto commands = draw();
  EXPECT_EQ(calls_of(commands, jpa_dl), 2);
  float m[3][4];
  ASSERT_TRUE(jpa_gx::matrix_at(commands, 0, m));
  expect_rows(m, {{0, 1, 0, 0}, {1, 0, 0, 2}, {0, 0, -1, 0}}, "oldest");
}

TEST_F(ParticleDrawTest, HiddenParticlesAndStoppedEmittersDrawNothing) {
  JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(2), {}, Vec{0, 0, 0}, 2);
  e->mAlivePtclBase.getFirst()->getObject()->mStatus |= JPABaseParticle::kNoDraw;
  EXPECT_EQ(calls_of(draw(), jpa_dl), 1);
  e->setStatus(JPABaseEmitter::kStopDraw);
  float m[3][4];
  const auto stopped = draw();
  EXPECT_EQ(calls_of(stopped, jpa_dl), 0);
  EXPECT_FALSE(jpa_gx::matrix_at(stopped, 0, m));
}

TEST_F(ParticleDrawTest, LinesFollowTheVelocityAndPointsSitOnTheParticle) {
  JPABaseEmitter* line = emitter(testing_support::jpc_bsp1(1));
  JPABaseParticle* p = line->mAlivePtclBase.getFirst()->getObject();
  p->mVelocity = Vec{0, 0, 0};
  EXPECT_EQ(jpa_gx::count_op(draw(), 0xA8), 0);
  p->mVelocity = Vec{0, 4, 0};
  const auto commands = draw();
  ASSERT_EQ(jpa_gx::count_op(commands, 0xA9), 1);
  for (const auto& c : commands) {
    if (c.op == 0xA9) {
      ASSERT_EQ(c.count, 2);
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[4]), 2.0f);
      // 25 x draw size Y (1 x 0.4) back along the velocity.
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[20 + 4]), 2.0f - 10.0f);
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[20 + 16]), 1.0f);
    }
  }
  manager_->forceDeleteAllEmitter();
  emitter(testing_support::jpc_bsp1(0));
  const auto points = draw();
  ASSERT_EQ(jpa_gx::count_op(points, 0xB9), 1);
}

TEST_F(ParticleDrawTest, StripesNeedTwoParticles) {
  emitter(testing_support::jpc_bsp1(5), {}, Vec{0, 0, 0}, 1);
  EXPECT_EQ(jpa_gx::count_op(draw(), 0x99), 0);
  manager_->calc(0);
  const auto commands = draw();
  ASSERT_EQ(jpa_gx::count_op(commands, 0x99), 1);
  for (const auto& c : commands) {
    if (c.op == 0x99) {
      ASSERT_EQ(c.count, 4);
      // T runs from 0 at the newest to 1 at the oldest; S is 0 then 1 across.
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[16]), 0.0f);
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[20 + 12]), 1.0f);
      EXPECT_FLOAT_EQ(jpa_gx::bef(&c.payload[60 + 16]), 1.0f);
    }
  }
}

TEST_F(ParticleDrawTest, ShapeSetsBlendDepthAlphaAndStageInputs) {
  JpcBlock bsp = testing_support::jpc_bsp1(2 | 3u << 15 | 1u << 18);
  // Blend: mode blend, source alpha, inverse source alpha, copy.
  bsp.set16(24, static_cast<uint16_t>(1 | 6 << 2 | 7 << 6 | 2 << 10));
  bsp.set8(29, 1 | 3 << 1 | 1 << 4);
  emitter(bsp);
  draw_live();
  const uint32_t colorIn = __gx->tevColorEnv[0] & 0xFFFF;
  EXPECT_EQ((colorIn >> 12) & 0xF, static_cast<uint32_t>(GX_CC_C1));
  EXPECT_EQ((colorIn >> 8) & 0xF, static_cast<uint32_t>(GX_CC_C0));
  EXPECT_EQ((colorIn >> 4) & 0xF, static_cast<uint32_t>(GX_CC_TEXC));
  EXPECT_EQ((__gx->tevAlphaEnv[0] >> 4) & 7, static_cast<uint32_t>(GX_CA_A0));
  // The blend mode register: blend on, source factor 4 (source alpha), destination 5.
  EXPECT_EQ(__gx->blendMode & 1, 1u);
  EXPECT_EQ((__gx->blendMode >> 8) & 7, static_cast<uint32_t>(GX_BL_SRCALPHA));
  EXPECT_EQ((__gx->blendMode >> 5) & 7, static_cast<uint32_t>(GX_BL_INVSRCALPHA));
  EXPECT_EQ(__gx->zMode & 0xF, 1u | static_cast<uint32_t>(GX_EQUAL) << 1);
  EXPECT_EQ(__gx->zMode & 0x10, 0x10u);
}

TEST_F(ParticleDrawTest, GroupStateLeavesIndexedQuadsAndNoChannels) {
  emitter(testing_support::jpc_bsp1(2));
  draw_live();
  GXAttrType type;
  GXGetVtxDesc(GX_VA_POS, &type);
  EXPECT_EQ(type, GX_INDEX8);
  GXGetVtxDesc(GX_VA_TEX0, &type);
  EXPECT_EQ(type, GX_INDEX8);
  GXCullMode cull = GX_CULL_ALL;
  GXGetCullMode(&cull);
  EXPECT_EQ(cull, GX_CULL_NONE);
}

class OrderCallBack : public JPAParticleCallBack {
 public:
  void draw(JPABaseEmitter*, JPABaseParticle* particle) override {
    children.push_back((particle->mStatus & JPABaseParticle::kChild) != 0);
  }
  std::vector<bool> children;
};

TEST_F(ParticleDrawTest, ChildrenDrawBeforeParentsWhenAsked) {
  for (bool ahead : {false, true}) {
    JpcBlock ssp = testing_support::jpc_ssp1(2);
    JPABaseEmitter* e = emitter(testing_support::jpc_bsp1(2 | (ahead ? 1u << 22 : 0u)), {ssp});
    OrderCallBack order;
    e->setParticleCallBackPtr(&order);
    draw();
    ASSERT_EQ(order.children.size(), 2u);
    EXPECT_EQ(order.children.front(), ahead);
    EXPECT_NE(order.children.back(), ahead);
    manager_->forceDeleteAllEmitter();
  }
}

TEST_F(ParticleDrawTest, AnimatedTextureMatrixMovesWithTheAge) {
  JpcBlock bsp = testing_support::jpc_bsp1(2 | 1u << 24);
  // Base translation S 0.25, scale S and T 1, a translation rate S of 0.5 per frame.
  bsp.set_bytes(52, std::vector<uint8_t>(40, 0));
  bsp.setf(52, 0.25f).setf(60, 1.0f).setf(64, 1.0f).setf(72, 0.5f);
  emitter(bsp);
  JPAEmitterWorkData work{};
  work.mpRes = manager_->getResourceManager(0)->getResource(1);
  Mtx m;
  jpa_draw::calc_tex_crd_mtx_anm(&work, 2.0f, m);
  // Translation S = 0.25 + 2 x 0.5; no rotation: row 0 = (1, 0, 0, -(1.25 + 0.5) + 0.5).
  EXPECT_FLOAT_EQ(m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m[0][3], -1.25f);
  EXPECT_FLOAT_EQ(m[1][3], 0.0f);
}

}  // namespace jpa_draw_tests
