#include "f_op/f_op_actor.h"

#include "d/d_com_inf_actor.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_s_play.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_actor_tag.h"
#include "f_op/f_op_draw_tag.h"
#include "Morvex/SComponent/c_phase.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_profile.h"

s32 g_fopAc_type;
u32 fopAc_ac_c::stopStatus;

actor_method_class g_fopAc_Method = {
    {{fopAc_Create, fopAc_Delete, fopAc_Execute, fopAc_IsDelete}, fopAc_Draw}, nullptr, nullptr};

namespace f_op_actor_detail {

constexpr f32 kFallDeleteDepth = 5000.0f;
constexpr f32 kLowestHeight = -1e31f;

// The attention distance rows every actor starts with, one per attention kind.
constexpr u8 kAttentionDefaults[9] = {1, 2, 3, 5, 6, 15, 15, 14, 51};

void readCreateParameters(fopAc_ac_c* actor, const fopAcM_prm_class* prm) {
  actor->item_check_tag = prm->item_check_tag;
  actor->vanilla_item_no = prm->vanilla_item_no;
  actor->parameters = prm->getParameters();
  prm->getPos(&actor->home.pos);
  prm->getAngle(&actor->home.angle);
  actor->shape_angle = actor->home.angle;
  actor->set_id = prm->getSetId();
  actor->parent_id = prm->parent_id;
  actor->subtype = prm->subtype;
  actor->home.room_no = prm->room_no;
  actor->scale.set(prm->scale[0] * 0.1f, prm->scale[1] * 0.1f, prm->scale[2] * 0.1f);
}

void firstCreate(fopAc_ac_c* actor) {
  const actor_process_profile_definition* profile =
      reinterpret_cast<const actor_process_profile_definition*>(actor->profile);
  actor->ac_type = fpcBs_MakeOfType(&g_fopAc_type);
  actor->ac_methods = profile->actor_methods;
  fopAcTg_Init(&actor->ac_tag, actor);
  fopAcTg_ToActorQ(&actor->ac_tag);
  fopDwTg_Init(&actor->draw_queue_tag, actor);
  actor->status = profile->status;
  actor->group = profile->group;
  actor->cull_type = profile->cull_type;

  const fopAcM_prm_class* prm = fopAcM_GetAppend(actor);
  if (prm != nullptr) {
    readCreateParameters(actor, prm);
  } else {
    actor->item_check_tag = 0;
    actor->vanilla_item_no = 255;
  }
  actor->old = actor->home;
  actor->current = actor->home;
  actor->eye_pos = actor->home.pos;
  actor->max_fall_speed = -100.0f;
  for (int i = 0; i < 9; i++) {
    actor->attention.distance_index[i] = kAttentionDefaults[i];
  }
  actor->attention.camera_radius = 30;
  actor->attention.position = actor->home.pos;
  actor->attention.flags = 0;
  dKy_tevstr_init(&actor->lighting, actor->home.room_no, 0xFF);
}

}  // namespace f_op_actor_detail

s32 fopAc_IsActor(void* process) {
  return fpcBs_Is_JustOfType(g_fopAc_type, static_cast<fopAc_ac_c*>(process)->ac_type);
}

s32 fopAc_Create(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  if (actor->init_state == 0) {
    f_op_actor_detail::firstCreate(actor);
  }
  const s32 result = fpcMtd_Create(actor->ac_methods, actor);
  if (result == cPhs_RES_FAIL) {
    actor->condition |= fopAcCnd_INIT_FAILED_e;
    return cPhs_RES_FAIL;
  }
  if (result == cPhs_RES_DONE) {
    fopDwTg_ToDrawQ(&actor->draw_queue_tag, fpcLf_GetPriority(actor));
  }
  return result;
}

s32 fopAc_Execute(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  if (dComIfGp_isPauseFlag() || dScnPly_c::pauseTimer != 0 || g_dComIfAc_gameInfo.freeze != 0) {
    return 1;
  }
  daSus_c::check(actor);
  actor->event.beforeProc();
  const s32 move = dComIfGp_event_moveApproval(actor);
  const u32 status = actor->status;
  actor->status &= ~fopAcStts_ONE_STEP_e;

  s32 result = 1;
  const bool stopped = (status & fopAcStts_STOP_e) != 0;
  const bool held = (actor->status & fopAc_ac_c::stopStatus) != 0 ||
                    ((actor->status & fopAcStts_NOEXEC_e) != 0 && (actor->condition & fopAcCnd_NODRAW_e) != 0);
  if (!stopped && move != 0 && (move == 2 || !held)) {
    actor->condition &= ~fopAcCnd_NOEXEC_e;
    actor->old = actor->current;
    result = fpcMtd_Execute(actor->ac_methods, actor);
  } else {
    actor->condition |= fopAcCnd_NOEXEC_e;
  }

  if ((actor->status & fopAcStts_FALL_DELETE_e) != 0 &&
      actor->home.pos.y - actor->current.pos.y > f_op_actor_detail::kFallDeleteDepth) {
    fopAcM_delete(actor);
  }
  if (actor->current.pos.y < f_op_actor_detail::kLowestHeight) {
    actor->current.pos.y = f_op_actor_detail::kLowestHeight;
  }
  dKy_depth_dist_set(actor);
  return result;
}

s32 fopAc_Draw(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  if (dComIfGp_isPauseFlag()) {
    return 1;
  }
  const s32 move = dComIfGp_event_moveApproval(actor);
  const bool culled = (actor->status & fopAcStts_CULL_e) != 0 && fopAcM_cullingCheck(actor) != 0;
  const bool hidden = (move != 2 && ((actor->status & fopAc_ac_c::stopStatus) != 0 || culled)) ||
                      (actor->status & (fopAcStts_NODRAW_e | fopAcStts_STOP_e)) != 0;
  s32 result = 1;
  if (hidden) {
    actor->condition |= fopAcCnd_NODRAW_e;
  } else {
    actor->condition &= ~fopAcCnd_NODRAW_e;
    result = fpcLf_DrawMethod(const_cast<actor_method_class*>(actor->ac_methods), actor);
  }
  actor->status &= ~fopAcStts_NODRAW_e;
  return result;
}

s32 fopAc_IsDelete(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  const s32 result = fpcMtd_IsDelete(actor->ac_methods, actor);
  if (result == 1) {
    fopDwTg_DrawQTo(&actor->draw_queue_tag);
  }
  return result;
}

s32 fopAc_Delete(void* object) {
  fopAc_ac_c* actor = static_cast<fopAc_ac_c*>(object);
  const s32 result = fpcMtd_Delete(actor->ac_methods, actor);
  if (result == 1) {
    fopAcTg_ActorQTo(&actor->ac_tag);
    fopDwTg_DrawQTo(&actor->draw_queue_tag);
    fopAcM_DeleteHeap(actor);
  }
  return result;
}
