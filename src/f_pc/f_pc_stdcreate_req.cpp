#include "f_pc/f_pc_stdcreate_req.h"

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_load.h"
#include "f_pc/f_pc_node.h"
#include "zuzuvavi/log.hpp"

namespace {

const zuzuvavi::Log StdCreateReqLog("vesk");
int sSubCreateLogCount = 0;

standard_create_request_class* standard(void* request) { return static_cast<standard_create_request_class*>(request); }

s32 phase_Load(void* object) {
  standard_create_request_class* request = standard(object);
  const s32 result = fpcLd_Load(request->proc_name);
  StdCreateReqLog.debug("[DIAG] fpcSCtRq_phase_Load: procName={} ret={}", request->proc_name, result);
  switch (result) {
    case 0:
      return cPhs_RES_WAIT;
    case 4:
      return cPhs_RES_NEXT;
    default:
      return cPhs_RES_FAIL;
  }
}

s32 phase_CreateProcess(void* object) {
  standard_create_request_class* request = standard(object);
  StdCreateReqLog.debug("fpcSCtRq_phase_CreateProcess: procName={}", request->proc_name);
  fpcLy_SetCurrentLayer(request->base.layer);
  base_process_class* process = fpcBs_Create(request->proc_name, request->base.id, request->append);
  if (process == nullptr) {
    StdCreateReqLog.debug("fpcSCtRq_phase_CreateProcess: fpcBs_Create FAILED for procName={}", request->proc_name);
    fpcLd_Free(request->proc_name);
    return cPhs_RES_FAIL;
  }
  // The create data now belongs to the process.
  request->append = nullptr;
  request->base.process = process;
  StdCreateReqLog.debug("fpcSCtRq_phase_CreateProcess: fpcBs_Create OK proc={}", static_cast<const void*>(process));
  process->create_request = &request->base;
  return cPhs_RES_NEXT;
}

s32 phase_SubCreateProcess(void* object) {
  standard_create_request_class* request = standard(object);
  fpcLy_SetCurrentLayer(request->base.layer);
  const s32 result = fpcBs_SubCreate(request->base.process);
  if (sSubCreateLogCount < 20) {
    ++sSubCreateLogCount;
    StdCreateReqLog.debug("fpcSCtRq_phase_SubCreateProcess: pid={} procName={:04x} ret={}", request->base.process->id,
              static_cast<u16>(request->proc_name), result);
  }
  return result;
}

s32 phase_IsComplete(void* object) {
  base_process_class* process = standard(object)->base.process;
  if (fpcNd_IsNode(process) && fpcLy_IsCreatingMesg(&static_cast<process_node_class*>(process)->layer)) {
    return cPhs_RES_WAIT;
  }
  return cPhs_RES_NEXT;
}

s32 phase_PostMethod(void* object) {
  standard_create_request_class* request = standard(object);
  if (request->post_method == nullptr || request->post_method(request->base.process, request->user_data) != 0) {
    return cPhs_RES_NEXT;
  }
  return cPhs_RES_WAIT;
}

s32 phase_Done(void*) { return cPhs_RES_NEXT; }

cPhs__Handler sPhases[] = {phase_Load,       phase_CreateProcess, phase_SubCreateProcess,
                           phase_IsComplete, phase_PostMethod,    phase_Done,
                           nullptr};

s32 cancel_or_delete(create_request*) { return 1; }

create_request_method_class sStdCreateMethods = {fpcSCtRq_Handler, cancel_or_delete, cancel_or_delete};

}  // namespace

s32 fpcSCtRq_Handler(create_request* object) {
  standard_create_request_class* request = standard(object);
  s32 result;
  do {
    result = cPhs_Do(&request->phase, request);
  } while (result == cPhs_RES_NEXT);
  return result;
}

u32 fpcSCtRq_Request(layer_class* layer, s16 name, stdCreateFunc postMethod, void* userData, void* append) {
  if (name == 0x7FFF) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  standard_create_request_class* request = reinterpret_cast<standard_create_request_class*>(
      fpcCtRq_Create(layer, sizeof(standard_create_request_class), &sStdCreateMethods));
  if (request == nullptr) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  cPhs_Set(&request->phase, sPhases);
  request->proc_name = name;
  request->post_method = postMethod;
  request->user_data = userData;
  request->append = append;
  return request->base.id;
}
