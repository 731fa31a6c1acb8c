// The actor base: creation from a create-parameter record, the execute and draw rules, deletion
// and the searches over the actor queue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_actor.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_s_play.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_iter.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_actor_tag.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/mods/svc/actor.hpp"
#include "world.hpp"

namespace {

constexpr s16 kActor = 970;
constexpr s16 kOtherActor = 971;

struct TestActor : fopAc_ac_c {
  int executes;
  int draws;
};

struct ActorWorld {
  s32 createResult = 4;
  std::vector<u32> executed;  // ids in execution order
  std::vector<u32> drawn;
  std::vector<u32> created;
};

ActorWorld& actors() {
  static ActorWorld w;
  return w;
}

s32 test_create(void* object) {
  actors().created.push_back(static_cast<fopAc_ac_c*>(object)->id);
  return actors().createResult;
}
s32 test_execute(void* object) {
  TestActor* actor = static_cast<TestActor*>(object);
  actor->executes++;
  actors().executed.push_back(actor->id);
  return 1;
}
s32 test_draw(void* object) {
  TestActor* actor = static_cast<TestActor*>(object);
  actor->draws++;
  actors().drawn.push_back(actor->id);
  return 1;
}

actor_method_class sTestMethods = {{{test_create, nullptr, test_execute, nullptr}, test_draw}, nullptr, nullptr};

actor_process_profile_definition sActorProfile = {
    {0, 7, 0xFFFD, kActor, &g_fpcLf_Method, sizeof(TestActor), 0, 0x55AA, &g_fopAc_Method}, 100, &sTestMethods, 0x0,
    fopAc_ENEMY_e, 14};
actor_process_profile_definition sOtherProfile = {
    {0, 7, 0xFFFD, kOtherActor, &g_fpcLf_Method, sizeof(TestActor), 0, 0, &g_fopAc_Method}, 100, &sTestMethods,
    fopAcStts_FALL_DELETE_e, fopAc_CHILD_e, 0};

class ActorTest : public fop_test::KindTest {
 protected:
  void SetUp() override {
    KindTest::SetUp();
    vesk::mods::svc::actor_impl::publish_profile(kActor, &sActorProfile.base);
    vesk::mods::svc::actor_impl::publish_profile(kOtherActor, &sOtherProfile.base);
    actors() = ActorWorld{};
  }
  void TearDown() override {
    dComIfGp_offPauseFlag();
    dScnPly_c::pauseTimer = 0;
    g_dComIfAc_gameInfo.freeze = 0;
    fopAc_ac_c::stopStatus = 0;
    actors().createResult = 4;
    KindTest::TearDown();
    EXPECT_EQ(g_fopAcTg_Queue.count, 0) << "deleted actors leave the actor queue";
    vesk::mods::svc::actor_impl::publish_profile(kActor, nullptr);
    vesk::mods::svc::actor_impl::publish_profile(kOtherActor, nullptr);
  }

  TestActor* spawn(s16 name = kActor, const cXyz& pos = cXyz(0.0f, 0.0f, 0.0f)) {
    const u32 id = fopAcM_create(name, 0, &pos, 0, nullptr, nullptr, -1);
    fop_test::step();
    fopAc_ac_c* actor = nullptr;
    EXPECT_EQ(fopAcM_SearchByID(id, &actor), 1);
    return static_cast<TestActor*>(actor);
  }
};

}  // namespace

TEST(fopAcM_prm_class, RecordIsBigEndianWithDefaults) {
  fop_test::start_framework();
  fopAcM_prm_class* prm = fopAcM_CreateAppend();
  ASSERT_NE(prm, nullptr);
  EXPECT_EQ(prm->getSetId(), 0xFFFF);
  EXPECT_EQ(prm->scale[0], 10);
  EXPECT_EQ(prm->parent_id, 0xFFFFFFFFu);
  EXPECT_EQ(prm->subtype, -1);
  EXPECT_EQ(prm->room_no, -1);
  EXPECT_EQ(prm->item_check_tag, 0u);
  EXPECT_EQ(prm->vanilla_item_no, 255);
  prm->setParameters(0xA1B2C3D4);
  prm->setPos(cXyz(1.0f, -2.0f, 0.5f));
  prm->setAngle(csXyz(0x0102, -2, 0x7FFF));
  prm->setSetId(0x0304);
  const u8* bytes = reinterpret_cast<const u8*>(prm);
  const u8 expected[24] = {0xA1, 0xB2, 0xC3, 0xD4, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00,
                           0x3F, 0x00, 0x00, 0x00, 0x01, 0x02, 0xFF, 0xFE, 0x7F, 0xFF, 0x03, 0x04};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof(expected)), 0);
  cMl::free(prm);
}

TEST_F(ActorTest, CreatedFromTheRecordAndFoundByIdAndName) {
  const cXyz pos(10.0f, 20.0f, -30.0f);
  const csXyz angle(0x100, -0x4000, 5);
  const cXyz scale(1.25f, 1.0f, 0.5f);
  const u32 id = fopAcM_create(kActor, 0x1234, 0xA1B2C3D4, &pos, 3, &angle, &scale, 7, nullptr, 0xBEEF, 42);
  ASSERT_NE(id, 0xFFFFFFFFu);
  fopAc_ac_c* found = reinterpret_cast<fopAc_ac_c*>(1);
  EXPECT_EQ(fopAcM_SearchByID(id, &found), 1) << "still being created: success with no actor";
  EXPECT_EQ(found, nullptr);
  fop_test::step();

  ASSERT_EQ(fopAcM_SearchByID(id, &found), 1);
  ASSERT_NE(found, nullptr);
  fopAc_ac_c* byName = nullptr;
  EXPECT_EQ(fopAcM_SearchByName(kActor, &byName), 1);
  EXPECT_EQ(byName, found);
  EXPECT_TRUE(fopAc_IsActor(found));
  EXPECT_EQ(found->parameters, 0xA1B2C3D4u);
  EXPECT_EQ(found->home.pos, pos);
  EXPECT_EQ(found->current.pos, pos);
  EXPECT_EQ(found->old.pos, pos);
  EXPECT_EQ(found->eye_pos, pos);
  EXPECT_EQ(found->attention.position, pos);
  EXPECT_EQ(found->home.angle.y, -0x4000);
  EXPECT_EQ(found->shape_angle.x, 0x100);
  EXPECT_EQ(found->set_id, 0x1234);
  EXPECT_EQ(found->home.room_no, 3);
  EXPECT_EQ(found->subtype, 7);
  EXPECT_EQ(found->parent_id, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(found->scale.x, 1.2f) << "1.25 is stored as 12";
  EXPECT_FLOAT_EQ(found->scale.y, 1.0f);
  EXPECT_FLOAT_EQ(found->scale.z, 0.5f);
  EXPECT_EQ(found->item_check_tag, 0xBEEFu);
  EXPECT_EQ(found->vanilla_item_no, 42);
  EXPECT_EQ(found->group, fopAc_ENEMY_e);
  EXPECT_EQ(found->cull_type, 14);
  EXPECT_FLOAT_EQ(found->max_fall_speed, -100.0f);
  const u8 rows[9] = {1, 2, 3, 5, 6, 15, 15, 14, 51};
  EXPECT_EQ(std::memcmp(found->attention.distance_index, rows, 9), 0);
  EXPECT_EQ(found->attention.camera_radius, 30);
  EXPECT_EQ(found->lighting.mRoomNo, 3);
  EXPECT_EQ(found->draw_queue_tag.in_use, 1) << "a completed create joins the draw queue";

  fopAc_ac_c* none = reinterpret_cast<fopAc_ac_c*>(1);
  EXPECT_EQ(fopAcM_SearchByName(kOtherActor, &none), 0);
  EXPECT_EQ(fopAcM_SearchByID(id + 1000, &none), 0);
  EXPECT_EQ(fopAcM_delete(id + 1000), 1) << "no actor with that id: nothing to do";
}

TEST_F(ActorTest, DefaultsOfAShortRecordAndOfNoRecord) {
  const u32 id = fopAcM_create(kActor, 0, nullptr, -1, nullptr, nullptr, -1);
  fop_test::step();
  fopAc_ac_c* actor = nullptr;
  ASSERT_EQ(fopAcM_SearchByID(id, &actor), 1);
  EXPECT_EQ(actor->home.pos, cXyz(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(actor->home.angle.y, 0);
  EXPECT_EQ(actor->scale, cXyz(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(actor->home.room_no, -1);
  EXPECT_EQ(actor->subtype, -1);
  EXPECT_EQ(actor->set_id, 0xFFFF);

  fopAc_ac_c* bare = fopAcM_FastCreate(kActor, nullptr, nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  fop_test::step();
  EXPECT_EQ(bare->parameters, 0x55AAu) << "the profile's parameter word";
  EXPECT_EQ(bare->home.room_no, 0);
  EXPECT_EQ(bare->vanilla_item_no, 255);
  EXPECT_EQ(bare->item_check_tag, 0u);
}

TEST_F(ActorTest, RefusedCreateIsMarkedAndDeleted) {
  actors().createResult = 5;
  const u32 id = fopAcM_create(kActor, 0, nullptr, 0, nullptr, nullptr, -1);
  for (int i = 0; i < 3; i++) {
    fop_test::step();
  }
  fopAc_ac_c* actor = nullptr;
  EXPECT_EQ(fopAcM_SearchByID(id, &actor), 0);
  EXPECT_EQ(actors().created.size(), 1u);
}

TEST_F(ActorTest, ExecuteStopsForPauseTimerFreezeAndStopBits) {
  TestActor* actor = spawn();
  ASSERT_NE(actor, nullptr);
  const int ran = actor->executes;
  struct Gate {
    const char* what;
    void (*set)(TestActor*);
    void (*reset)(TestActor*);
    bool runs;
  };
  const Gate gates[] = {
      {"pause flag", [](TestActor*) { dComIfGp_onPauseFlag(); }, [](TestActor*) { dComIfGp_offPauseFlag(); }, false},
      {"pause timer", [](TestActor*) { dScnPly_c::pauseTimer = 2; }, [](TestActor*) { dScnPly_c::pauseTimer = 0; },
       false},
      {"freeze", [](TestActor*) { g_dComIfAc_gameInfo.freeze = 1; }, [](TestActor*) { g_dComIfAc_gameInfo.freeze = 0; },
       false},
      {"stop mask", [](TestActor* a) { a->status |= 0x4; fopAc_ac_c::stopStatus = 0x4; },
       [](TestActor* a) { a->status &= ~0x4u; fopAc_ac_c::stopStatus = 0; }, false},
      {"stopped", [](TestActor* a) { a->status |= fopAcStts_STOP_e; },
       [](TestActor* a) { a->status &= ~fopAcStts_STOP_e; }, false},
      {"mask without a matching bit", [](TestActor*) { fopAc_ac_c::stopStatus = 0x8; },
       [](TestActor*) { fopAc_ac_c::stopStatus = 0; }, true},
  };
  for (const Gate& gate : gates) {
    const int before = actor->executes;
    actor->current.pos.x = 50.0f;
    actor->old.pos.x = 0.0f;
    gate.set(actor);
    EXPECT_EQ(fopAc_Execute(actor), 1) << gate.what;
    gate.reset(actor);
    EXPECT_EQ(actor->executes - before, gate.runs ? 1 : 0) << gate.what;
    EXPECT_EQ(actor->old.pos.x, gate.runs ? 50.0f : 0.0f) << gate.what << ": old follows only a run";
  }
  // The gates that refuse in the execute step itself mark it.
  actor->status |= fopAcStts_STOP_e;
  fopAc_Execute(actor);
  EXPECT_NE(actor->condition & fopAcCnd_NOEXEC_e, 0u);
  actor->status &= ~fopAcStts_STOP_e;
  fopAc_Execute(actor);
  EXPECT_EQ(actor->condition & fopAcCnd_NOEXEC_e, 0u);
  EXPECT_GT(actor->executes, ran);

  actor->status |= fopAcStts_ONE_STEP_e;
  fopAc_Execute(actor);
  EXPECT_EQ(actor->status & fopAcStts_ONE_STEP_e, 0u);
}

TEST_F(ActorTest, FallDeletionAndLowestHeight) {
  TestActor* keep = spawn(kOtherActor, cXyz(0.0f, 100.0f, 0.0f));
  TestActor* drop = spawn(kOtherActor, cXyz(0.0f, 100.0f, 0.0f));
  ASSERT_NE(keep, nullptr);
  ASSERT_NE(drop, nullptr);
  const u32 keepId = keep->id, dropId = drop->id;
  keep->current.pos.y = 100.0f - 5000.0f;
  drop->current.pos.y = 100.0f - 5000.01f;
  fop_test::step();
  fop_test::step();
  fopAc_ac_c* found = nullptr;
  EXPECT_EQ(fopAcM_SearchByID(keepId, &found), 1) << "exactly 5000 below home is kept";
  EXPECT_EQ(fopAcM_SearchByID(dropId, &found), 0) << "further below is deleted";

  TestActor* deep = spawn();
  deep->current.pos.y = -1e32f;
  fopAc_Execute(deep);
  EXPECT_EQ(deep->current.pos.y, -1e31f);
}

TEST_F(ActorTest, DrawRulesAndTheNotDrawnExecuteRule) {
  TestActor* actor = spawn();
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(fopAc_Draw(actor), 1);
  EXPECT_EQ(actor->draws, 1);

  // Hidden for one draw step; the bit is then cleared.
  actor->status |= fopAcStts_NODRAW_e;
  fopAc_Draw(actor);
  EXPECT_EQ(actor->draws, 1);
  EXPECT_NE(actor->condition & fopAcCnd_NODRAW_e, 0u);
  EXPECT_EQ(actor->status & fopAcStts_NODRAW_e, 0u);

  // Not drawn in the last step and 0x80: not executed, old not updated.
  actor->status |= fopAcStts_NOEXEC_e;
  actor->current.pos.x = 9.0f;
  actor->old.pos.x = 1.0f;
  const int before = actor->executes;
  fopAc_Execute(actor);
  EXPECT_EQ(actor->executes, before);
  EXPECT_EQ(actor->old.pos.x, 1.0f);
  fopAc_Draw(actor);
  EXPECT_EQ(actor->draws, 2);
  fopAc_Execute(actor);
  EXPECT_EQ(actor->executes, before + 1);

  // A paused draw step changes nothing, so the one-step hide survives into the first unpaused one.
  actor->status |= fopAcStts_NODRAW_e;
  dComIfGp_onPauseFlag();
  EXPECT_EQ(fopAc_Draw(actor), 1);
  EXPECT_NE(actor->status & fopAcStts_NODRAW_e, 0u);
  dComIfGp_offPauseFlag();
  fopAc_Draw(actor);
  EXPECT_EQ(actor->draws, 2);

  fopAc_ac_c::stopStatus = 0x10;
  actor->status |= 0x10;
  fopAc_Draw(actor);
  EXPECT_EQ(actor->draws, 2);
}

TEST_F(ActorTest, QueueOrderIteratorsAndChildFromOffset) {
  TestActor* a = spawn();
  TestActor* b = spawn(kOtherActor);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<u32> seen;
  fopAcIt_Executor(
      [](void* actor, void* user) {
        static_cast<std::vector<u32>*>(user)->push_back(static_cast<fopAc_ac_c*>(actor)->id);
        return 1;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<u32>{a->id, b->id}));
  EXPECT_EQ(fopAcIt_Judge([](void* actor, void*) -> void* { return fopAcM_GetName(actor) == kOtherActor ? actor : nullptr; },
                          nullptr),
            b);

  a->current.pos.set(100.0f, 0.0f, 0.0f);
  a->current.angle.y = 0x4000;  // sine 1, cosine 0
  const cXyz offset(10.0f, 5.0f, 20.0f);
  const csXyz turn(0, 0x100, 0);
  const u32 child = fopAcM_createChildFromOffset(kActor, a->id, 0, &offset, 0, &turn, nullptr, -1, nullptr);
  fop_test::step();
  fopAc_ac_c* made = nullptr;
  ASSERT_EQ(fopAcM_SearchByID(child, &made), 1);
  EXPECT_NEAR(made->home.pos.x, 120.0f, 1e-3f);
  EXPECT_NEAR(made->home.pos.y, 5.0f, 1e-3f);
  EXPECT_NEAR(made->home.pos.z, -10.0f, 1e-3f);
  EXPECT_EQ(made->home.angle.y, 0x4100);
  EXPECT_EQ(made->parent_id, a->id);
}

TEST_F(ActorTest, SuspendAreaStopsTheActor) {
  TestActor* actor = spawn(kActor, cXyz(5.0f, 0.0f, 5.0f));
  ASSERT_NE(actor, nullptr);
  daSus_c::reset();
  ASSERT_TRUE(daSus_c::newData(0, cXyz(0.0f, -1.0f, 0.0f), cXyz(10.0f, 10.0f, 10.0f), 0x7F, 0, 0));
  const int before = actor->executes;
  fopAc_Execute(actor);
  EXPECT_EQ(actor->executes, before);
  EXPECT_NE(actor->status & fopAcStts_STOP_e, 0u);
  actor->current.pos.x = 50.0f;
  fopAc_Execute(actor);
  EXPECT_EQ(actor->executes, before + 1) << "out of the area the stop bit is cleared again";
  daSus_c::reset();
}
