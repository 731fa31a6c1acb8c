#include "stage_actor_rig.hpp"

#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/mods/svc/stage.hpp"

namespace stage_actor_rig {

namespace {

struct RigState {
  std::vector<Created> created;
  int deleted = 0;
  int live = 0;
};

RigState& rigState() {
  static RigState s;
  return s;
}

s32 recordCreate(void* object) {
  auto* actor = static_cast<fopAc_ac_c*>(object);
  Created c{};
  c.id = actor->id;
  c.proc = actor->proc_name;
  c.subtype = actor->subtype;
  c.parameters = actor->parameters;
  c.pos[0] = actor->home.pos.x;
  c.pos[1] = actor->home.pos.y;
  c.pos[2] = actor->home.pos.z;
  c.angle[0] = actor->home.angle.x;
  c.angle[1] = actor->home.angle.y;
  c.angle[2] = actor->home.angle.z;
  c.setId = actor->set_id;
  c.room = actor->home.room_no;
  c.scale[0] = actor->scale.x;
  c.scale[1] = actor->scale.y;
  c.scale[2] = actor->scale.z;
  rigState().created.push_back(c);
  rigState().live++;
  if (actor->proc_name == fpcNm_VODOZ_e) {
    dComIfGp_setPlayer(0, actor);
  }
  return 4;
}

s32 recordDelete(void* object) {
  auto* actor = static_cast<fopAc_ac_c*>(object);
  rigState().deleted++;
  rigState().live--;
  if (dComIfGp_getPlayer(0) == actor) {
    dComIfGp_setPlayer(0, nullptr);
  }
  return 1;
}

s32 recordOk(void*) { return 1; }

actor_method_class sMethods = {{{recordCreate, recordDelete, recordOk, recordOk}, recordOk}, nullptr, nullptr};

// The processes the tests make from stage records; the HUD and a stand-in for the play scene are actors here.
constexpr s16 kNames[] = {fpcNm_VODOZ_e, fpcNm_GRASS_e, fpcNm_SUSPEND_e, fpcNm_E_BEE_e, fpcNm_NPC_ZRA_e,
                          fpcNm_DOOR20_e, fpcNm_Obj_Ladder_e, fpcNm_METER2_e, fpcNm_PLAY_SCENE_e};
constexpr int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

actor_process_profile_definition sProfiles[kNameCount];

void putBe16(std::string& out, u16 v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

}  // namespace

std::string ActorRecord::bytes(bool scaled) const {
  testing_support::StageBytes b;
  b.name(name).u32(parameters).f32(pos[0]).f32(pos[1]).f32(pos[2]);
  std::string out = b.str();
  for (s16 a : angle) {
    putBe16(out, static_cast<u16>(a));
  }
  putBe16(out, setId);
  if (scaled) {
    out.push_back(static_cast<char>(scale[0]));
    out.push_back(static_cast<char>(scale[1]));
    out.push_back(static_cast<char>(scale[2]));
    out.push_back('\0');
  }
  return out;
}

std::string records(const std::vector<ActorRecord>& list, bool scaled) {
  std::string out;
  for (const ActorRecord& r : list) {
    out += r.bytes(scaled);
  }
  return out;
}

void StageActorRig::SetUp() {
  mRig = std::make_unique<camera_rig::CameraRig>();
  rigState() = RigState{};
  for (int i = 0; i < kNameCount; ++i) {
    // Every test process is an actor: the actor base reads its create parameters.
    sProfiles[i] = actor_process_profile_definition{
        {0, 7, 0xFFFD, kNames[i], &g_fpcLf_Method, sizeof(daVodoz_c), 0, 0, &g_fopAc_Method}, 100, &sMethods, 0,
        fopAc_ENEMY_e, 0};
    vesk::mods::svc::actor_impl::publish_profile(kNames[i], &sProfiles[i].base);
  }
  dComIfGp_getStage() = dStage_stageDt_c{};
  for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
    status = dStage_roomStatus_c{};
  }
  dStage_roomControl_c::mProcID = 0xFFFFFFFF;
  dStage_actorRequests_c::clear();
  daSus_c::reset();
  vesk::mods::svc::stage_remove_all_edits();
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
  dComIfGs_setRestartRoomParam(0);
  dComIfGp_setPlayer(0, nullptr);
}

void StageActorRig::TearDown() {
  mRig.reset();
  for (s16 name : kNames) {
    vesk::mods::svc::actor_impl::publish_profile(name, nullptr);
  }
  vesk::mods::svc::stage_remove_all_edits();
  daSus_c::reset();
  dComIfGp_setPlayer(0, nullptr);
  dComIfGp_getStage() = dStage_stageDt_c{};
  for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
    status = dStage_roomStatus_c{};
  }
}

void StageActorRig::settle() {
  for (int i = 0; i < 6; ++i) {
    fpcM_Management(nullptr, nullptr);
  }
}

std::vector<Created>& StageActorRig::created() { return rigState().created; }
int StageActorRig::deleted() const { return rigState().deleted; }
int StageActorRig::live() const { return rigState().live; }

}  // namespace stage_actor_rig
