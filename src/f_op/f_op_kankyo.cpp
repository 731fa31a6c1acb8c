#include "f_op/f_op_kankyo.h"

#include "d/d_com_inf_game.h"
#include "d/d_s_play.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"

s32 fopKy_KANKYO_TYPE = 0;

leafdraw_method_class g_fopKy_Method = {{fopKy_Create, fopKy_Delete, fopKy_Execute, fopKy_IsDelete}, fopKy_Draw};

s32 fopKy_Create(void* object) {
  kankyo_class* kankyo = static_cast<kankyo_class*>(object);
  if (kankyo->init_state == 0) {
    const kankyo_process_profile_definition* profile =
        reinterpret_cast<const kankyo_process_profile_definition*>(kankyo->profile);
    kankyo->kankyo_type = fpcBs_MakeOfType(&fopKy_KANKYO_TYPE);
    kankyo->kankyo_methods = profile->own_methods;
    fopDwTg_Init(&kankyo->draw_tag, kankyo);
    if (const fopKyM_prm_class* data = static_cast<const fopKyM_prm_class*>(kankyo->append)) {
      kankyo->pos = data->pos;
      kankyo->scale = data->scale;
      kankyo->param = data->param;
    }
  }
  const s32 result = fpcMtd_Create(kankyo->kankyo_methods, kankyo);
  if (result == 4) {
    fopDwTg_ToDrawQ(&kankyo->draw_tag, fpcLf_GetPriority(kankyo));
  }
  return result;
}

s32 fopKy_Delete(void* object) {
  kankyo_class* kankyo = static_cast<kankyo_class*>(object);
  const s32 result = fpcMtd_Delete(kankyo->kankyo_methods, kankyo);
  fopDwTg_DrawQTo(&kankyo->draw_tag);
  return result;
}

s32 fopKy_Execute(void* object) {
  kankyo_class* kankyo = static_cast<kankyo_class*>(object);
  if (dScnPly_c::pauseTimer != 0) {
    return 0;
  }
  // The sound environment keeps running under the pause flag.
  if (dComIfGp_isPauseFlag() && kankyo->proc_name != fpcNm_ENVSE_e) {
    return 0;
  }
  return fpcMtd_Execute(kankyo->kankyo_methods, kankyo);
}

s32 fopKy_IsDelete(void* object) {
  kankyo_class* kankyo = static_cast<kankyo_class*>(object);
  const s32 result = fpcMtd_IsDelete(kankyo->kankyo_methods, kankyo);
  if (result == 1) {
    fopDwTg_DrawQTo(&kankyo->draw_tag);
  }
  return result;
}

s32 fopKy_Draw(void* object) {
  kankyo_class* kankyo = static_cast<kankyo_class*>(object);
  if (dComIfGp_isPauseFlag()) {
    return 0;
  }
  return fpcMtd_Method(kankyo->kankyo_methods->mpDrawFunc, kankyo);
}

s32 fopKy_IsKankyo(void* object) {
  const base_process_class* process = static_cast<const base_process_class*>(object);
  // Only a block large enough to hold the slot is read.
  if (process == nullptr || process->profile == nullptr ||
      static_cast<u64>(process->profile->size) + process->profile->extra_size < sizeof(kankyo_class) ||
      fopKy_KANKYO_TYPE == 0) {
    return 0;
  }
  return static_cast<const kankyo_class*>(process)->kankyo_type == fopKy_KANKYO_TYPE ? 1 : 0;
}
