#include "actor_mng_rig.hpp"

#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/mods/svc/actor.hpp"

namespace actor_mng_test {

namespace {

s32 rig_create(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  created().push_back({actor->proc_name, actor->id, actor->parameters, actor->current.angle, actor->current.room_no,
                       actor->item_check_tag, actor->vanilla_item_no});
  return 4;
}
s32 rig_execute(void*) { return 1; }
s32 rig_draw(void*) { return 1; }

actor_method_class sRigMethods = {{{rig_create, nullptr, rig_execute, nullptr}, rig_draw}, nullptr, nullptr};

actor_process_profile_definition rig_profile(s16 name, u8 group) {
  return {{0, 7, 0xFFFD, name, &g_fpcLf_Method, sizeof(fopAc_ac_c), 0, 0, &g_fopAc_Method}, 100, &sRigMethods, 0,
          group, 0};
}

const s16 kKinds[] = {kPlain,
                      kEnemy,
                      fpcNm_ITEM_e,
                      fpcNm_Obj_Yousei_e,
                      fpcNm_Obj_LifeContainer_e,
                      fpcNm_Demo_Item_e,
                      fpcNm_DISAPPEAR_e,
                      fpcNm_Obj_BossWarp_e,
                      fpcNm_Obj_Carry_e};

actor_process_profile_definition* profiles() {
  static actor_process_profile_definition table[sizeof(kKinds) / sizeof(kKinds[0])];
  static bool made = false;
  if (!made) {
    made = true;
    for (size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i) {
      table[i] = rig_profile(kKinds[i], kKinds[i] == kEnemy ? fopAc_ENEMY_e : 0);
    }
  }
  return table;
}

}  // namespace

std::vector<Created>& created() {
  static std::vector<Created> list;
  return list;
}

void ActorMngTest::SetUp() {
  KindTest::SetUp();
  for (size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i) {
    vesk::mods::svc::actor_impl::publish_profile(kKinds[i], &profiles()[i].base);
  }
  created().clear();
}

void ActorMngTest::TearDown() {
  dComIfGp_setPlayer(0, nullptr);
  dComIfGp_setPlayerPtr(0, nullptr);
  KindTest::TearDown();
  for (s16 kind : kKinds) {
    vesk::mods::svc::actor_impl::publish_profile(kind, nullptr);
  }
  mPlayer.reset();
}

fopAc_ac_c* ActorMngTest::spawn(const cXyz& pos, s8 room, s16 name) {
  return fopAcM_fastCreate(name, 0, &pos, room, nullptr, nullptr, -1, nullptr, nullptr);
}

TestPlayer& ActorMngTest::player() {
  if (mPlayer == nullptr) {
    mPlayer = std::make_unique<TestPlayer>();
    mPlayer->current.pos.set(0.0f, 0.0f, 0.0f);
    mPlayer->shape_angle.set(0, 0, 0);
    mPlayer->current.angle.set(0, 0, 0);
    mPlayer->id = 0x7FFF0000;
    dComIfGp_setPlayer(0, mPlayer.get());
    dComIfGp_setPlayerPtr(0, mPlayer.get());
  }
  return *mPlayer;
}

}  // namespace actor_mng_test
