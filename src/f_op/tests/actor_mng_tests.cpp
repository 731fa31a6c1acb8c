// The actor manager: actor heaps, culling, movement and the queries between actors, event orders and
// carrying.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DSys.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "actor_mng_rig.hpp"
#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "d/d_kankyo.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_priority.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_lib.h"
#include "narwick/mtx.h"
#include "testing/heap_arena.hpp"

namespace actor_mng_test {
namespace {

// --- heaps ---------------------------------------------------------------------------------------

JKRExpHeap* game_heap() {
  if (mDoExt_getGameHeap() == nullptr) {
    mDoExt_createGameHeap(0x100000, testing_support::root_heap());
  }
  return mDoExt_getGameHeap();
}

struct HeapScript {
  u32 bytes = 0x1000;   // what the callback allocates
  int failFrom = 1000;  // calls from this one on fail
  int failOnly = -1;    // this one call fails
  int calls = 0;
  std::vector<JKRHeap*> heaps;  // the current heap of each call
};
HeapScript gScript;

int script_callback(fopAc_ac_c*) {
  const int call = gScript.calls++;
  gScript.heaps.push_back(JKRHeap::getCurrentHeap());
  if (call >= gScript.failFrom || call == gScript.failOnly) {
    return 0;
  }
  return JKRHeap::alloc(gScript.bytes, 0, nullptr) != nullptr ? 1 : 0;
}

class ActorHeap : public ActorMngTest {
 protected:
  void SetUp() override {
    ActorMngTest::SetUp();
    game_heap();
    gScript = HeapScript{};
    mFree = game_heap()->getFreeSize();
    // A failed allocation in a heap that is being tried is an answer, not an error.
    mHandler = JKRHeap::setErrorHandler(quiet_error);
  }
  void TearDown() override {
    JKRHeap::setErrorHandler(mHandler);
    EXPECT_EQ(fopAcM::HeapAdjustEntry, 0) << "exact fit is off outside a call";
    ActorMngTest::TearDown();
    EXPECT_EQ(game_heap()->getFreeSize(), mFree) << "the actors' heaps went with them";
  }
  static void quiet_error(void*, u32, int) {}
  s32 mFree = 0;
  JKRErrorHandler mHandler = nullptr;
};

TEST_F(ActorHeap, EstimateWorksAndTheHeapIsTrimmedToItsUse) {
  fopAc_ac_c* actor = spawn(cXyz(0.0f, 0.0f, 0.0f), 0, fpcNm_ITEM_e);
  ASSERT_NE(actor, nullptr);
  ASSERT_TRUE(fopAcM_entrySolidHeap(actor, script_callback, 0x8000 / 8));
  ASSERT_NE(actor->solid_heap, nullptr);
  EXPECT_EQ(gScript.calls, 1);
  EXPECT_EQ(gScript.heaps[0], actor->solid_heap) << "the callback runs with the new heap current";
  EXPECT_NE(JKRHeap::getCurrentHeap(), actor->solid_heap) << "and the previous heap is current again";
  EXPECT_LT(actor->solid_heap->getSize(), 0x2000u) << "trimmed from the estimate to the use";
  EXPECT_GE(actor->solid_heap->getSize(), 0x1000u);
  EXPECT_EQ(actor->solid_heap->getParent(), game_heap());
  EXPECT_STREQ(actor->solid_heap->getName(), ("Actor " + std::to_string(actor->id) + " (fpcNm_ITEM_e)").c_str())
      << "the kind's name from the name table";
}

TEST_F(ActorHeap, ASmallEstimateOrNoneFallsBackToTheLargestBlock) {
  struct Case {
    u32 flags;
    int calls;
  };
  const Case cases[] = {{0x400 / 8, 2}, {0, 1}, {0x20000000, 1}};
  for (const Case& c : cases) {
    gScript = HeapScript{};
    fopAc_ac_c* actor = spawn();
    ASSERT_TRUE(fopAcM_entrySolidHeap(actor, script_callback, c.flags)) << c.flags;
    EXPECT_EQ(gScript.calls, c.calls) << c.flags;
    ASSERT_NE(actor->solid_heap, nullptr);
    EXPECT_LT(actor->solid_heap->getSize(), 0x2000u) << "the largest block is trimmed too";
    EXPECT_GT(game_heap()->getFreeSize(), 0x80000) << "and gives the rest back";
    fopAcM_delete(actor);
    fop_test::step();
  }
}

TEST_F(ActorHeap, ACallbackThatAlwaysFailsLeavesNoHeap) {
  gScript.failFrom = 0;
  fopAc_ac_c* actor = spawn();
  EXPECT_FALSE(fopAcM_entrySolidHeap(actor, script_callback, 0x1000 / 8));
  EXPECT_EQ(gScript.calls, 2) << "the estimate, then the largest block";
  EXPECT_EQ(actor->solid_heap, nullptr);
  EXPECT_EQ(game_heap()->getFreeSize(), mFree);
}

// A hole at the bottom of the game heap that an exact-fit heap fits into but the estimate does not.
struct Hole {
  void* below;
  void* guard;
  Hole() {
    below = JKRHeap::alloc(0x4000, 32, game_heap());
    guard = JKRHeap::alloc(0x100, 32, game_heap());
    JKRHeap::free(below, game_heap());
  }
  ~Hole() { JKRHeap::free(guard, game_heap()); }
};

TEST_F(ActorHeap, ExactFitMovesTheHeapDownForThisCallOnly) {
  Hole hole;
  fopAc_ac_c* actor = spawn();
  ASSERT_TRUE(fopAcM_entrySolidHeap(actor, script_callback, 0x10000000 | 0x8000 / 8));
  EXPECT_EQ(gScript.calls, 2) << "once in the estimate, once in the exact heap";
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(actor->solid_heap), reinterpret_cast<std::uintptr_t>(hole.guard))
      << "the exact heap took the hole below";
  EXPECT_EQ(actor->solid_heap, gScript.heaps[1]);
  EXPECT_EQ(fopAcM::HeapAdjustEntry, 0) << "restored after the call";

  gScript = HeapScript{};
  fopAc_ac_c* other = spawn();
  ASSERT_TRUE(fopAcM_entrySolidHeap(other, script_callback, 0x30000000 | 0x8000 / 8));
  EXPECT_EQ(gScript.calls, 1) << "0x20000000 wins: no exact fit";
}

TEST_F(ActorHeap, AnExactFitFailureStartsAgainWithoutExactFit) {
  Hole hole;
  gScript.failOnly = 1;
  fopAc_ac_c* actor = spawn();
  ASSERT_TRUE(fopAcM_entrySolidHeap(actor, script_callback, 0x10000000 | 0x8000 / 8));
  EXPECT_EQ(gScript.calls, 3) << "estimate, exact heap (fails), estimate again from scratch";
  EXPECT_EQ(actor->solid_heap, gScript.heaps[2]);
  EXPECT_EQ(fopAcM::HeapAdjustEntry, 0);
}

TEST_F(ActorHeap, ExactFitKeepsAHeapThatWouldNotLeaveRoom) {
  gScript.bytes = 0x1000;
  fopAc_ac_c* actor = spawn();
  // Leave the game heap with little more free than the use.
  const s32 spare = game_heap()->getFreeSize() - (0x8000 + 0x110 + 0x1000);
  void* filler = JKRHeap::alloc(spare, 32, game_heap());
  ASSERT_NE(filler, nullptr);
  ASSERT_TRUE(fopAcM_entrySolidHeap(actor, script_callback, 0x10000000 | 0x8000 / 8));
  EXPECT_EQ(gScript.calls, 1) << "no exact heap was tried";
  fopAcM_DeleteHeap(actor);
  EXPECT_EQ(actor->solid_heap, nullptr);
  JKRHeap::free(filler, game_heap());
}

TEST_F(ActorHeap, CreateHeapMakesItCurrent) {
  fopAc_ac_c* actor = spawn();
  JKRHeap* before = JKRHeap::getCurrentHeap();
  ASSERT_EQ(fopAcM_createHeap(actor, 0x800, 0), 1);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), actor->solid_heap);
  mDoExt_restoreCurrentHeap();
  EXPECT_EQ(JKRHeap::getCurrentHeap(), before);
}

// --- culling -------------------------------------------------------------------------------------

class ActorCull : public ActorMngTest {
 protected:
  void SetUp() override {
    ActorMngTest::SetUp();
    mDoLib_clipper::setup(60.0f, 1.0f, 1.0f, 1000.0f);
    Mtx identity;
    C_MTXIdentity(identity);
    j3dSys.setViewMtx(identity);
    dComIfGp_getEvent().mEventStatus = dEvt_control_c::STATUS_IDLE;
  }
  void TearDown() override {
    dComIfGp_getEvent().mEventStatus = dEvt_control_c::STATUS_IDLE;
    dComIfGp_getEvent().mCullRate = 1.0f;
    ActorMngTest::TearDown();
  }

  // An actor whose cull matrix places its origin straight ahead at the depth.
  fopAc_ac_c* at_depth(u8 type, f32 depth) {
    fopAc_ac_c* actor = spawn();
    actor->cull_type = type;
    actor->cull_far = 1.0f;
    C_MTXTrans(mPlace, 0.0f, 0.0f, -depth);
    actor->cull_mtx = &mPlace;
    return actor;
  }
  Mtx mPlace;
};

TEST_F(ActorCull, EveryTypeClipsItsOwnVolumeAgainstTheFarPlane) {
  // The volume's nearest point lies `reach` in front of its origin: a box's max z, a sphere's radius.
  const f32 boxReach[14] = {40, 25, 50, 75, 100, 125, 150, 200, 600, 50, 150, 75, 100, 60};
  const f32 sphereReach[8] = {80, 50, 100, 150, 200, 250, 300, 400};
  for (u8 type = 0; type <= 23; ++type) {
    f32 reach;
    if (type < 14) {
      reach = boxReach[type];
    } else if (type == 14) {
      reach = 33.0f;
    } else if (type < 23) {
      reach = sphereReach[type - 15];
    } else {
      reach = 45.0f;
    }
    for (int side : {-1, 1}) {
      fopAc_ac_c* actor = at_depth(type, 1000.0f + reach + side * 2.0f);
      fopAcM_setCullSizeBox(actor, -10.0f, -10.0f, -10.0f, 10.0f, 10.0f, 33.0f);
      if (type == 23) {
        fopAcM_setCullSizeSphere(actor, 0.0f, 0.0f, 0.0f, 45.0f);
      }
      EXPECT_EQ(fopAcM_cullingCheck(actor) != 0, side > 0) << "type " << int(type) << " side " << side;
      EXPECT_EQ(mDoLib_clipper::mClipper.getFar(), 1000.0f) << "the far distance is set back";
      fopAcM_delete(actor);
    }
  }
  fopAc_ac_c* odd = at_depth(24, 5000.0f);
  EXPECT_EQ(fopAcM_cullingCheck(odd), 0) << "a type past the tables is never culled";
}

TEST_F(ActorCull, FarFactorAndTheEventCullRate) {
  fopAc_ac_c* actor = at_depth(16, 1200.0f);  // a 50 sphere: 1150 at the nearest
  EXPECT_NE(fopAcM_cullingCheck(actor), 0);
  actor->cull_far = 2.0f;
  EXPECT_EQ(fopAcM_cullingCheck(actor), 0) << "twice the system far";
  actor->cull_far = 1.0f;
  dComIfGp_getEvent().mEventStatus = dEvt_control_c::STATUS_RUN;
  dComIfGp_getEvent().mCullRate = 2.0f;
  EXPECT_EQ(fopAcM_cullingCheck(actor), 0) << "the running event's rate widens the far distance";
  actor->cull_far = 0.0f;
  EXPECT_NE(fopAcM_cullingCheck(actor), 0) << "without a far factor the clipper stands as it is";
  EXPECT_EQ(mDoLib_clipper::mClipper.getFar(), 1000.0f);
}

TEST_F(ActorCull, WithoutAMatrixTheViewPlacesTheVolume) {
  fopAc_ac_c* actor = spawn();
  actor->cull_type = 1;
  actor->cull_far = 0.0f;
  actor->cull_mtx = nullptr;
  Mtx view;
  C_MTXTrans(view, 0.0f, 0.0f, -500.0f);
  j3dSys.setViewMtx(view);
  EXPECT_EQ(fopAcM_cullingCheck(actor), 0);
  C_MTXTrans(view, 0.0f, 0.0f, 500.0f);
  j3dSys.setViewMtx(view);
  EXPECT_NE(fopAcM_cullingCheck(actor), 0) << "behind the camera";

  Mtx place;
  C_MTXTrans(place, 0.0f, 0.0f, -1000.0f);
  EXPECT_FALSE(fopAcM_checkCullingBox(place, -10, -10, -10, 10, 10, 10)) << "500 ahead once the view adds its 500";
  C_MTXTrans(place, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(fopAcM_checkCullingBox(place, -10, -10, -10, 10, 10, 10));
}

TEST_F(ActorCull, OwnBoxFromTheModelsFirstJointTimesTheScale) {
  J3DJoint joint;
  joint.mMin = {-10.0f, 0.0f, -20.0f};
  joint.mMax = {10.0f, 40.0f, 20.0f};
  J3DJoint* joints[1] = {&joint};
  J3DModelData data;
  data.getJointTree().mJointNodePointer = joints;
  data.getJointTree().mJointNum = 1;
  fopAc_ac_c* actor = spawn();
  actor->scale.set(2.0f, 0.5f, 1.0f);
  fopAcM_setCullSizeBox2(actor, &data);
  EXPECT_EQ(actor->cull.box.min, cXyz(-20.0f, 0.0f, -20.0f));
  EXPECT_EQ(actor->cull.box.max, cXyz(20.0f, 20.0f, 20.0f));
  data.getJointTree().mJointNodePointer = nullptr;
}

TEST_F(ActorCull, CulledActorsAreNotDrawn) {
  fopAc_ac_c* actor = at_depth(1, 5000.0f);
  actor->status |= fopAcStts_CULL_e;
  fpcM_Draw(actor);
  EXPECT_NE(actor->condition & fopAcCnd_NODRAW_e, 0u);
  C_MTXTrans(mPlace, 0.0f, 0.0f, -100.0f);
  fpcM_Draw(actor);
  EXPECT_EQ(actor->condition & fopAcCnd_NODRAW_e, 0u);
}

// --- movement and queries ------------------------------------------------------------------------

TEST_F(ActorMngTest, SpeedFromTheAngleWithGravityAndTheFallLimit) {
  fopAc_ac_c* actor = spawn(cXyz(1.0f, 2.0f, 3.0f));
  actor->current.angle.y = 0x4000;
  actor->speed_f = 10.0f;
  actor->speed.y = -5.0f;
  actor->gravity = -3.0f;
  actor->max_fall_speed = -6.0f;
  fopAcM_calcSpeed(actor);
  EXPECT_NEAR(actor->speed.x, 10.0f, 1e-4f);
  EXPECT_NEAR(actor->speed.z, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(actor->speed.y, -6.0f) << "-8 is held at the fall limit";
  const cXyz push(0.0f, 1.0f, 0.0f);
  fopAcM_posMove(actor, &push);
  EXPECT_NEAR(actor->current.pos.x, 11.0f, 1e-4f);
  EXPECT_NEAR(actor->current.pos.y, -3.0f, 1e-4f);
  fopAcM_posMoveF(actor, nullptr);
  EXPECT_NEAR(actor->current.pos.x, 21.0f, 1e-4f);
  EXPECT_FLOAT_EQ(actor->speed.y, -6.0f);

  actor->current.angle.y = 0;
  EXPECT_FALSE(fopAcM_addAngleY(actor, 0x1000, 0x400));
  EXPECT_EQ(actor->current.angle.y, 0x400);
  EXPECT_TRUE(fopAcM_addAngleY(actor, 0x600, 0x400));
  EXPECT_EQ(actor->current.angle.y, 0x600);
}

TEST_F(ActorMngTest, AnglesAndDistancesBetweenActors) {
  fopAc_ac_c* a = spawn(cXyz(0.0f, 0.0f, 0.0f));
  fopAc_ac_c* b = spawn(cXyz(30.0f, 40.0f, 0.0f));
  EXPECT_EQ(fopAcM_searchActorAngleY(a, b), 0x4000) << "+x is a quarter turn";
  EXPECT_NEAR(fopAcM_searchActorAngleX(a, b), 0x4000 * 0.5903f, 30) << "atan(40/30)";
  EXPECT_FLOAT_EQ(fopAcM_searchActorDistance(a, b), 50.0f);
  EXPECT_FLOAT_EQ(fopAcM_searchActorDistance2(a, b), 2500.0f);
  EXPECT_FLOAT_EQ(fopAcM_searchActorDistanceXZ(a, b), 30.0f);
  EXPECT_FLOAT_EQ(fopAcM_searchActorDistanceXZ2(a, b), 900.0f);

  struct Case {
    s16 facing;
    s32 seen;
  };
  const Case cases[] = {{0x4000, 0}, {0, 0x4000}, {-0x4000, 32768}, {0x7000, 0x3000}};
  for (const Case& c : cases) {
    a->shape_angle.y = c.facing;
    EXPECT_EQ(fopAcM_seenActorAngleY(a, b), c.seen) << c.facing;
  }
  fopAc_ac_c* above = spawn(cXyz(0.0f, 10.0f, 0.0f));
  EXPECT_EQ(fopAcM_searchActorAngleX(a, above), 0x4000) << "straight up: no horizontal distance";
}

TEST_F(ActorMngTest, PlayerAngleCheckAndRelativePosition) {
  TestPlayer& pl = player();
  fopAc_ac_c* actor = spawn(cXyz(100.0f, 0.0f, 100.0f));
  pl.shape_angle.y = 0x1000;
  actor->shape_angle.y = 0x1800;
  EXPECT_FALSE(fopAcM_plAngleCheck(actor, 0x800));
  EXPECT_TRUE(fopAcM_plAngleCheck(actor, 0x7FF));
  actor->shape_angle.y = 0x0700;
  EXPECT_TRUE(fopAcM_plAngleCheck(actor, 0x800));

  actor->shape_angle.y = 0x4000;  // facing +x
  const cXyz ahead(110.0f, 5.0f, 100.0f);
  cXyz local;
  fpoAcM_relativePos(actor, &ahead, &local);
  EXPECT_NEAR(local.x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(local.y, 5.0f);
  EXPECT_NEAR(local.z, 10.0f, 1e-3f) << "straight ahead is +z in the actor's frame";
}

TEST_F(ActorMngTest, RollCrashNeedsTheMainPlayerRollingCloseAndFacing) {
  TestPlayer& pl = player();
  fopAc_ac_c* actor = spawn(cXyz(0.0f, 0.0f, 60.0f));
  pl.current.pos.set(0.0f, 10.0f, 0.0f);
  pl.current.angle.y = 0;  // toward the actor
  auto crash = [&] { return fopAcM_rollPlayerCrash(actor, 30.0f, 3, 50.0f, -50.0f, 1, 0.5f); };
  EXPECT_EQ(crash(), 0) << "not rolling";
  pl.frontRoll = true;
  pl.current.angle.y = static_cast<s16>(0x8000);
  EXPECT_EQ(crash(), 0) << "rolling away from the actor";
  pl.current.angle.y = 0x1000;
  EXPECT_EQ(crash(), 1);
  EXPECT_EQ(pl.crashes, 1);
  EXPECT_EQ(pl.crashKind, 3);
  EXPECT_EQ(pl.crashFlag, 1);

  pl.current.pos.set(0.0f, 10.0f, -20.0f);  // 80 away: out of the 70 reach
  EXPECT_EQ(crash(), 0);
  pl.mNoResetFlg1 |= 0x2000000;  // the wolf reaches 55 further
  pl.frontRoll = false;
  pl.wolfDash = true;
  EXPECT_EQ(crash(), 1);
  pl.current.pos.y = 70.0f;
  EXPECT_EQ(crash(), 0) << "above the height band";

  pl.current.pos.y = 10.0f;
  dComIfGp_setPlayerPtr(0, nullptr);
  EXPECT_EQ(crash(), 0) << "another actor is in control";
}

TEST_F(ActorMngTest, RoomEnemySearchPrefersTheHeldEnemy) {
  TestPlayer& pl = player();
  fopAc_ac_c* plain = spawn();
  fopAc_ac_c* enemy = spawn(cXyz(0.0f, 0.0f, 0.0f), 0, kEnemy);
  ASSERT_EQ(enemy->group, fopAc_ENEMY_e);
  fop_test::step();
  pl.grabbed = enemy->id;
  EXPECT_EQ(fopAcM_myRoomSearchEnemy(2), enemy);
  pl.grabbed = plain->id;
  dStage_roomControl_c::mStatus[2].mProcID = 0xFFFFFFFF;
  EXPECT_EQ(fopAcM_myRoomSearchEnemy(2), nullptr) << "the held actor is no enemy and the room has no scene";
  EXPECT_EQ(enemySearchJugge(enemy, nullptr), enemy);
  EXPECT_EQ(enemySearchJugge(plain, nullptr), nullptr);
  EXPECT_EQ(enemySearchJugge(nullptr, nullptr), nullptr);
  pl.grabbed = enemy->id;
  enemy->group = 0;
  EXPECT_EQ(fopAcM_myRoomSearchEnemy(2), nullptr);
}

TEST_F(ActorMngTest, SoundsOfOtherActorsWithinRange) {
  fopAc_ac_c* listener = spawn(cXyz(0.0f, 0.0f, 0.0f));
  fopAc_ac_c* maker = spawn(cXyz(50.0f, 0.0f, 0.0f));
  SND_INFLUENCE& sound = g_env_light.sound_influence;
  const SND_INFLUENCE saved = sound;
  sound.pos.set(30.0f, 40.0f, 0.0f);
  sound.priority = 7;
  sound.id = maker->id;
  EXPECT_EQ(fopAcM_otoCheck(listener, 51.0f), 7u);
  EXPECT_EQ(fopAcM_otoCheck(listener, 50.0f), 0u) << "exactly at the range is out";
  sound.id = listener->id;
  EXPECT_EQ(fopAcM_otoCheck(listener, 100.0f), 0u) << "its own sound";
  sound.id = 0xFFFFFFFF;
  EXPECT_EQ(fopAcM_otoCheck(listener, 100.0f), 0u) << "no sound";
  sound = saved;
}

TEST_F(ActorMngTest, PolygonSlopeAlongADirection) {
  cM3dGPla flat;
  flat.SetupNP(cXyz(0.0f, 1.0f, 0.0f), cXyz(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(fopAcM_getPolygonAngle(&flat, 0x1234), 0);
  EXPECT_EQ(fopAcM_getPolygonAngle(static_cast<const cM3dGPla*>(nullptr), 0), 0);
  cM3dGPla slope;
  const f32 n = 0.70710678f;
  slope.SetupNP(cXyz(0.0f, n, n), cXyz(0.0f, 0.0f, 0.0f));  // rises toward -z
  EXPECT_NEAR(fopAcM_getPolygonAngle(&slope, 0), 0x2000, 8) << "downhill along +z";
  EXPECT_NEAR(fopAcM_getPolygonAngle(&slope, static_cast<s16>(0x8000)), -0x2000, 8);
  EXPECT_NEAR(fopAcM_getPolygonAngle(&slope, 0x4000), 0, 8) << "across the slope";
}

// --- event orders --------------------------------------------------------------------------------

class ActorEvents : public ActorMngTest {
 protected:
  void SetUp() override {
    ActorMngTest::SetUp();
    reset_orders(dEvt_control_c::MODE_NONE);
  }
  void TearDown() override {
    reset_orders(dEvt_control_c::MODE_NONE);
    ActorMngTest::TearDown();
  }
  static void reset_orders(u8 mode) {
    dEvt_control_c& ev = dComIfGp_getEvent();
    ev.mOrderCount = 0;
    ev.mMode = mode;
    ev.mPt1 = 0xFFFFFFFF;
    ev.mPt2 = 0xFFFFFFFF;
  }
  static const dEvt_order_c& last() {
    const dEvt_control_c& ev = dComIfGp_getEvent();
    return ev.mOrder[ev.mOrderCount - 1];
  }
};

TEST_F(ActorEvents, FrontEndsOrderWithTheirKindsAndDefaults) {
  fopAc_ac_c* pl = &player();
  fopAc_ac_c* a = spawn();
  fopAc_ac_c* b = spawn();
  struct Case {
    const char* what;
    std::function<s32()> order;
    u16 kind, priority, hind;
    fopAc_ac_c *first, *second;
  };
  const Case cases[] = {
      {"talk", [&] { return fopAcM_orderTalkEvent(a, b); }, 0, 511, 335, a, b},
      {"talk given priority", [&] { return fopAcM_orderTalkEvent(a, b, 7); }, 0, 7, 335, a, b},
      {"talk item button", [&] { return fopAcM_orderTalkItemBtnEvent(6, a, b); }, 6, 500, 335, a, b},
      {"speak", [&] { return fopAcM_orderSpeakEvent(a); }, 0, 490, 335, pl, a},
      {"catch", [&] { return fopAcM_orderCatchEvent(a, b); }, 10, 2, 0xFFFF, a, b},
      {"potential", [&] { return fopAcM_orderPotentialEvent(a, 1, 0x22); }, 4, 255, 0x22, a, pl},
      {"item", [&] { return fopAcM_orderItemEvent(a); }, 5, 255, 0xFFFF, pl, a},
      {"treasure", [&] { return fopAcM_orderTreasureEvent(a, b); }, 11, 255, 0xFFFF, a, b},
      {"door", [&] { return fopAcM_orderDoorEvent(a, b); }, 1, 255, 0xFFFF, a, b},
  };
  for (const Case& c : cases) {
    reset_orders(dEvt_control_c::MODE_NONE);
    ASSERT_EQ(c.order(), 1) << c.what;
    const dEvt_order_c& o = last();
    EXPECT_EQ(o.mEventType, c.kind) << c.what;
    EXPECT_EQ(o.mPriority, c.priority) << c.what;
    EXPECT_EQ(o.mHindFlag, c.hind) << c.what;
    EXPECT_EQ(o.mActor1, c.first) << c.what;
    EXPECT_EQ(o.mActor2, c.second) << c.what;
  }
}

TEST_F(ActorEvents, TheGateRefusesOrdersWhileATalkRuns) {
  fopAc_ac_c* a = spawn();
  fopAc_ac_c* b = spawn();
  reset_orders(dEvt_control_c::MODE_TALK);
  dComIfGp_getEvent().mPt1 = a->id;
  EXPECT_EQ(fopAcM_orderTalkEvent(b, a), 0) << "another actor";
  EXPECT_EQ(fopAcM_orderTalkEvent(a, b), 0) << "the first actor without 0x400";
  EXPECT_EQ(fopAcM_orderTalkEvent(a, b, 0, 0x400), 1) << "the first actor with 0x400";
  EXPECT_EQ(fopAcM_orderChangeEventId(b, 3, 0, 0xFFFF), 1) << "a change skips the gate";
  EXPECT_EQ(last().mFlag, 0x400);
  EXPECT_EQ(last().mPriority, 255) << "no event priority known";
  reset_orders(dEvt_control_c::MODE_DEMO);
  EXPECT_EQ(fopAcM_orderTalkEvent(b, a), 1) << "mode 2 lets orders through";
}

TEST_F(ActorEvents, MapToolPriorityFallbacks) {
  player();
  fopAc_ac_c* a = spawn();
  ASSERT_EQ(fopAcM_orderMapToolEvent(a, 77, 4), 1);
  EXPECT_EQ(last().mPriority, 100) << "no record for the map-tool id";
  EXPECT_EQ(last().mEventIdx, 4);
  EXPECT_EQ(last().mMapToolId, 77);
  ASSERT_EQ(fopAcM_orderMapToolAutoNextEvent(a, 77, 4), 1);
  EXPECT_EQ(last().mPriority, 3);
  EXPECT_EQ(last().mFlag & 0x100, 0x100);
  ASSERT_EQ(fopAcM_orderMapToolEvent(a, 77, 255), 1);
  EXPECT_EQ(last().mEventIdx, 255) << "without a record the index stays";
  ASSERT_EQ(fopAcM_orderOtherEventId(nullptr, 9), 1);
  EXPECT_EQ(last().mPriority, 50) << "no actor";
  EXPECT_EQ(fopAcM_orderOtherEvent(a, "NO_SUCH_EVENT"), 0) << "an unknown name orders nothing";
}

TEST_F(ActorEvents, PartnersOfTheRunningEvent) {
  fopAc_ac_c* a = spawn();
  fopAc_ac_c* b = spawn();
  dEvt_control_c& ev = dComIfGp_getEvent();
  ev.mPt1 = a->id;
  ev.mPt2 = b->id;
  EXPECT_EQ(fopAcM_getEventPartner(a), b);
  EXPECT_EQ(fopAcM_getEventPartner(b), a);
  ev.setTalkPartner(b);
  EXPECT_EQ(fopAcM_getTalkEventPartner(a), b);
  ev.setPtI(a);
  EXPECT_EQ(fopAcM_getItemEventPartner(b), a);
}

// --- carrying ------------------------------------------------------------------------------------

TEST_F(ActorMngTest, CarryAndPutDown) {
  fopAc_ac_c* actor = spawn(cXyz(0.0f, 0.0f, 0.0f), 3);
  actor->shape_angle.set(0x100, 0x200, 0x300);
  fopAcM_cancelCarryNow(actor);
  EXPECT_EQ(actor->shape_angle.x, 0x100) << "not carried: nothing changes";

  actor->set_id = 12;
  actor->home.room_no = 3;
  dStage_roomControl_c::mStatus[3].mZoneNo = 0;
  fopAcM_setCarryNow(actor, 1);
  EXPECT_NE(actor->status & fopAcStts_CARRY_NOW_e, 0u);
  EXPECT_TRUE(g_dComIfG_gameInfo.info.isActor(12, 3)) << "the room will not spawn it again";
  g_dComIfG_gameInfo.info.offActor(12, 3);
  dStage_roomControl_c::mStatus[3].mZoneNo = -1;

  dComIfGp_getEvent().mEventStatus = dEvt_control_c::STATUS_RUN;
  fopAcM_cancelCarryNow(actor);
  dComIfGp_getEvent().mEventStatus = dEvt_control_c::STATUS_IDLE;
  EXPECT_EQ(actor->status & fopAcStts_CARRY_NOW_e, 0u);
  EXPECT_EQ(actor->shape_angle.x, 0);
  EXPECT_EQ(actor->shape_angle.y, 0x200);
  EXPECT_EQ(actor->shape_angle.z, 0);
  EXPECT_NE(actor->status & 0x800, 0u) << "put down during an event";
}

}  // namespace
}  // namespace actor_mng_test
