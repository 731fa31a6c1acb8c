#include "f_op/f_op_scene_req.h"

#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_pause.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_executor.h"
#include "zuzuvavi/log.hpp"

namespace fop_scene_req {
namespace {

const zuzuvavi::Log Log("vesk");
int sExecuteLogCount = 0;
u8 l_fopScnRq_IsUsingOfOverlap = 0;

scene_request_class* scene_req(void* object) { return static_cast<scene_request_class*>(object); }

// An overlap that ended early (it could not be made) leaves the manager idle: the change goes on
// without its fade instead of waiting for it forever.
bool overlap_gone() { return fopOvlpM_IsBusy() == 0; }

s32 phase_IsDoingOverlap(void*) { return fopOvlpM_IsDoingReq() == 1 ? cPhs_RES_NEXT : cPhs_RES_WAIT; }

s32 phase_IsDoneOverlap(void*) {
  return fopOvlpM_IsDone() == 1 || overlap_gone() ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 phase_ClearOverlap(void*) {
  return fopOvlpM_ClearOfReq() == 1 || overlap_gone() ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 phase_Execute(void* object) {
  scene_request_class* request = scene_req(object);
  const s32 result = fpcNdRq_Execute(&request->create_request);
  if (sExecuteLogCount < 30) {
    ++sExecuteLogCount;
    Log.debug("fopScnRq_phase_Execute: ret={} name={}", result, request->create_request.proc_name);
  }
  return result;
}

s32 phase_Done(void* object) {
  scene_request_class* request = scene_req(object);
  if (request->create_request.request_type != fpcNdRq_DELETE_e) {
    scene_class* scene = static_cast<scene_class*>(fpcEx_SearchByID(request->create_request.creating_id));
    fopScnPause_Disable(scene);
  }
  l_fopScnRq_IsUsingOfOverlap = 0;
  return cPhs_RES_NEXT;
}

cPhs__Handler noFadeFase[] = {phase_Execute, phase_Done, nullptr};
cPhs__Handler fadeFase[] = {phase_IsDoingOverlap, phase_IsDoneOverlap, phase_Execute, phase_ClearOverlap,
                            phase_IsDoneOverlap,  phase_Done,          nullptr};

s32 execute_method(node_create_request* object) {
  scene_request_class* request = reinterpret_cast<scene_request_class*>(object);
  s32 result;
  do {
    result = cPhs_Do(&request->scene_phase, request);
  } while (result == cPhs_RES_NEXT);
  return result;
}

s32 cancel_method(node_create_request* object) {
  scene_request_class* request = reinterpret_cast<scene_request_class*>(object);
  if (request->fade == nullptr) {
    return 1;
  }
  if (fopOvlpM_Cancel() == 1) {
    l_fopScnRq_IsUsingOfOverlap = 0;
    return 1;
  }
  return 0;
}

s32 post_method(void* process, void* object) {
  scene_request_class* request = scene_req(object);
  if (request->fade != nullptr) {
    scene_class* scene = static_cast<scene_class*>(process);
    fopScnPause_Enable(scene);
    fopOvlpM_ToldAboutID(scene->id);
  }
  return 1;
}

node_create_request_method_class submethod = {execute_method, cancel_method, nullptr, post_method};

overlap_request_class* fade_request(s16 fadeName, u16 peekTime) {
  if (l_fopScnRq_IsUsingOfOverlap == 1) {
    return nullptr;
  }
  overlap_request_class* fade = fopOvlpM_Request(fadeName, peekTime);
  if (fade != nullptr) {
    l_fopScnRq_IsUsingOfOverlap = 1;
  }
  return fade;
}

}  // namespace
}  // namespace fop_scene_req

u32 fopScnRq_Request(s32 type, scene_class* scene, s16 name, void* append, s16 fadeName, u16 peekTime) {
  scene_request_class* request = reinterpret_cast<scene_request_class*>(
      fpcNdRq_Request(sizeof(scene_request_class), type, scene, name, append, &fop_scene_req::submethod));
  if (request == nullptr) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  cPhs__Handler* table = fop_scene_req::noFadeFase;
  if (fadeName != 0x7FFF) {
    overlap_request_class* fade = fop_scene_req::fade_request(fadeName, peekTime);
    if (fade == nullptr) {
      // The create data stays with the caller.
      request->create_request.append = nullptr;
      fpcNdRq_Delete(&request->create_request);
      return fpcM_ERROR_PROCESS_ID_e;
    }
    request->fade = fade;
    table = fop_scene_req::fadeFase;
  }
  cPhs_Set(&request->scene_phase, table);
  return static_cast<u32>(request->create_request.request_id);
}

s32 fopScnRq_ReRequest(u32 requestId, s16 name, void* append) {
  return fpcNdRq_ReRequest(static_cast<s32>(requestId), name, append);
}

s32 fopScnRq_Handler() { return fpcNdRq_Handler(); }
