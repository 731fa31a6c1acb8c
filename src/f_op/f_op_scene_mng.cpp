#include "f_op/f_op_scene_mng.h"

#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_req.h"
#include "f_pc/f_pc_base.h"
#include "zuzuvavi/log.hpp"

namespace fop_scene_mng {
namespace {
const zuzuvavi::Log Log("vesk");
u32 l_fopScnM_RequestID = 0xFFFFFFFF;

void* judge_by_id(void* scene, void* id) {
  return static_cast<scene_class*>(scene)->id == *static_cast<u32*>(id) ? scene : nullptr;
}
}  // namespace
}  // namespace fop_scene_mng

s32 fopScnM_CreateReq(s16 name, s16 fadeName, u16 peekTime, void* append) {
  fop_scene_mng::Log.debug("fopScnM_CreateReq: procName={} fade={}", name, fadeName);
  const u32 id = fopScnRq_Request(fpcNdRq_CREATE_e, nullptr, name, append, fadeName, peekTime);
  fop_scene_mng::Log.debug("fopScnM_CreateReq: result={} (error={})", id, fpcM_ERROR_PROCESS_ID_e);
  return id != fpcM_ERROR_PROCESS_ID_e ? 1 : 0;
}

s32 fopScnM_ChangeReq(scene_class* scene, s16 name, s16 fadeName, u16 peekTime) {
  const u32 id = fopScnRq_Request(fpcNdRq_CHANGE_e, scene, name, nullptr, fadeName, peekTime);
  if (id == fpcM_ERROR_PROCESS_ID_e) {
    return 0;
  }
  fop_scene_mng::l_fopScnM_RequestID = id;
  return 1;
}

s32 fopScnM_DeleteReq(scene_class* scene) {
  return fopScnRq_Request(fpcNdRq_DELETE_e, scene, 0x7FFF, nullptr, 0x7FFF, 0) != fpcM_ERROR_PROCESS_ID_e ? 1 : 0;
}

s32 fopScnM_ReRequest(s16 name, void* append) {
  if (fop_scene_mng::l_fopScnM_RequestID == 0xFFFFFFFF) {
    return 0;
  }
  return fopScnRq_ReRequest(fop_scene_mng::l_fopScnM_RequestID, name, append);
}

void* fopScnIt_Judge(fopScnIt_JudgeFunc function, void* data) {
  for (node_class* node = g_fopScnTg_SceneList.first; node != nullptr; node = node->next) {
    if (void* found = function(reinterpret_cast<create_tag_class*>(node)->data, data)) {
      return found;
    }
  }
  return nullptr;
}

scene_class* fopScnM_SearchByID(u32 id) { return static_cast<scene_class*>(fopScnIt_Judge(fop_scene_mng::judge_by_id, &id)); }

void fopScnM_Management() { fopScnRq_Handler(); }

void fopScnM_Init() {}
