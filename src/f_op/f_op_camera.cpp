#include "f_op/f_op_camera.h"

#include "d/d_com_inf_game.h"
#include "d/d_s_play.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/settings/settings.hpp"

leafdraw_method_class g_fopCam_Method = {{fopCam_Create, fopCam_Delete, fopCam_Execute, fopCam_IsDelete},
                                         fopCam_Draw};

s32 fopCam_Create(void* object) {
  camera_class* camera = static_cast<camera_class*>(object);
  if (camera->init_state == 0) {
    const camera_process_profile_definition* profile =
        reinterpret_cast<const camera_process_profile_definition*>(camera->profile);
    camera->camera_methods = profile->own_methods;
    fopDwTg_Init(&camera->draw_tag, camera);
    if (camera->append != nullptr) {
      camera->parameters = *static_cast<const u32*>(camera->append);
    }
  }
  const s32 result = fpcMtd_Create(camera->camera_methods, camera);
  if (result == 4) {
    fopDwTg_ToDrawQ(&camera->draw_tag, fpcLf_GetPriority(camera));
  }
  return result;
}

s32 fopCam_Delete(void* object) {
  camera_class* camera = static_cast<camera_class*>(object);
  const s32 result = fpcMtd_Delete(camera->camera_methods, camera);
  if (result == 1) {
    fopDwTg_DrawQTo(&camera->draw_tag);
  }
  return result;
}

s32 fopCam_Execute(void* object) {
  camera_class* camera = static_cast<camera_class*>(object);
  const vesk::GameSettings& game = vesk::getSettings().game;
  if (game.debugFlyCam.getValue() && game.debugFlyCamLockEvents.getValue()) {
    // The fly camera keeps the game still while it moves.
    dScnPly_c::setPauseTimer(1);
    return fpcMtd_Execute(camera->camera_methods, camera);
  }
  if (dComIfGp_isPauseFlag() || dScnPly_c::pauseTimer != 0) {
    return 0;
  }
  return fpcMtd_Execute(camera->camera_methods, camera);
}

s32 fopCam_IsDelete(void* object) {
  camera_class* camera = static_cast<camera_class*>(object);
  const s32 result = fpcMtd_IsDelete(camera->camera_methods, camera);
  if (result == 1) {
    fopDwTg_DrawQTo(&camera->draw_tag);
  }
  return result;
}

s32 fopCam_Draw(void* object) {
  camera_class* camera = static_cast<camera_class*>(object);
  if (dComIfGp_isPauseFlag()) {
    return 1;
  }
  return fpcMtd_Method(camera->camera_methods->mpDrawFunc, camera);
}
