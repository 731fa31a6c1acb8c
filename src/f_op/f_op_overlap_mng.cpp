#include "f_op/f_op_overlap_mng.h"

#include "f_op/f_op_overlap.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_mng.h"
#include "f_op/f_op_scene_pause.h"

overlap_request_class g_overlap_request_class;

namespace {
overlap_request_class* l_fopOvlpM_overlap = nullptr;
}  // namespace

overlap_request_class* fopOvlpM_Request(s16 name, u16 peekTime) {
  if (l_fopOvlpM_overlap != nullptr) {
    return nullptr;
  }
  l_fopOvlpM_overlap = fopOvlpReq_Request(&g_overlap_request_class, name, peekTime);
  return l_fopOvlpM_overlap;
}

void fopOvlpM_Management() {
  if (l_fopOvlpM_overlap == nullptr) {
    return;
  }
  switch (fopOvlpReq_Handler(l_fopOvlpM_overlap)) {
    case cPhs_RES_STOP:
    case cPhs_RES_DONE:
    case cPhs_RES_FAIL:
      l_fopOvlpM_overlap = nullptr;
      break;
    default:
      break;
  }
}

s32 fopOvlpM_Cancel() {
  if (l_fopOvlpM_overlap == nullptr) {
    return 1;
  }
  if (fopOvlpReq_Cancel(l_fopOvlpM_overlap) == 1) {
    l_fopOvlpM_overlap = nullptr;
    return 1;
  }
  return 0;
}

s32 fopOvlpM_IsDoingReq() { return l_fopOvlpM_overlap != nullptr && l_fopOvlpM_overlap->is_doing == 1 ? 1 : 0; }

s32 fopOvlpM_IsDone() { return l_fopOvlpM_overlap != nullptr ? cReq_Is_Done(&l_fopOvlpM_overlap->request) : 0; }

s32 fopOvlpM_IsPeek() { return l_fopOvlpM_overlap != nullptr ? l_fopOvlpM_overlap->is_peek : 0; }

s32 fopOvlpM_ClearOfReq() {
  return l_fopOvlpM_overlap != nullptr ? fopOvlpReq_OverlapClr(l_fopOvlpM_overlap) : 0;
}

s32 fopOvlpM_IsBusy() { return l_fopOvlpM_overlap != nullptr ? 1 : 0; }

void fopOvlpM_ToldAboutID(u32 sceneId) {
  if (l_fopOvlpM_overlap != nullptr && l_fopOvlpM_overlap->task != nullptr) {
    l_fopOvlpM_overlap->task->scene_id = static_cast<s32>(sceneId);
  }
}

namespace {
scene_class* told_scene() {
  if (l_fopOvlpM_overlap == nullptr || l_fopOvlpM_overlap->task == nullptr) {
    return nullptr;
  }
  return fopScnM_SearchByID(static_cast<u32>(l_fopOvlpM_overlap->task->scene_id));
}
}  // namespace

s32 fopOvlpM_SceneIsStop() {
  scene_class* scene = told_scene();
  return scene != nullptr ? fopScnPause_Enable(scene) : 0;
}

s32 fopOvlpM_SceneIsStart() {
  scene_class* scene = told_scene();
  return scene != nullptr ? fopScnPause_Disable(scene) : 0;
}

s32 fopOvlpM_IsOutReq(overlap_task_class* task) { return (task->request.flag >> 2) == 2 ? 1 : 0; }

void fopOvlpM_Done(overlap_task_class* task) { cReq_Done(&task->request); }

void fopOvlpM_Init() {}
