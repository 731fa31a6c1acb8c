#include "f_pc/f_pc_create_req.h"

#include <cstring>

#include "Morvex/SComponent/c_malloc.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "zuzuvavi/log.hpp"

namespace {

const zuzuvavi::Log CreateReqLog("vesk");
int sDoLogCount = 0;

create_request* request_of(node_class* node) {
  return static_cast<create_request*>(reinterpret_cast<create_tag_class*>(node)->data);
}

s32 cancel_callback(void* request) { return fpcCtRq_Cancel(static_cast<create_request*>(request)); }

}  // namespace

node_list_class g_fpcCtTg_Queue = {nullptr, nullptr, 0};

create_request* fpcCtRq_Create(layer_class* layer, u32 size, create_request_method_class* methods) {
  create_request* request = static_cast<create_request*>(cMl::memalignB(-4, size));
  if (request == nullptr) {
    return nullptr;
  }
  std::memset(request, 0, size);
  cTg_Create(&request->tag, request);
  fpcMtdTg_Init(&request->cancel_tag, cancel_callback, request);
  request->layer = layer;
  request->methods = methods;
  request->id = fpcBs_MakeOfId();
  request->process = nullptr;
  fpcCtRq_ToCreateQ(request);
  return request;
}

void fpcCtRq_ToCreateQ(create_request* request) {
  fpcLy_CreatingMesg(request->layer);
  fpcLy_ToCancelQ(request->layer, &request->cancel_tag);
  cTg_Addition(&g_fpcCtTg_Queue, &request->tag);
}

void fpcCtRq_CreateQTo(create_request* request) {
  cTg_SingleCut(&request->tag);
  fpcLy_CreatedMesg(request->layer);
  fpcLy_CancelQTo(&request->cancel_tag);
}

s32 fpcCtRq_Do(create_request* request) {
  s32 result = 4;
  if (request->methods != nullptr && request->methods->execute != nullptr) {
    request->is_doing = 1;
    result = request->methods->execute(request);
    request->is_doing = 0;
  }
  if (sDoLogCount < 30) {
    ++sDoLogCount;
    CreateReqLog.debug("fpcCtRq_Do: phase={} process={}", result, static_cast<const void*>(request->process));
  }
  if (result == 3 || result == 5) {
    return fpcCtRq_Cancel(request);
  }
  if (result == 4) {
    if (request->process != nullptr && fpcEx_ToExecuteQ(request->process)) {
      return fpcCtRq_Delete(request);
    }
    return fpcCtRq_Cancel(request);
  }
  return 1;
}

s32 fpcCtRq_Handler() {
  // Requests stand in the queue in ascending id order. A step may cancel later requests (a failed
  // scene takes its children's requests with it), so the walk resumes by id instead of by a link
  // that may have been freed.
  node_class* node = g_fpcCtTg_Queue.first;
  while (node != nullptr) {
    node_class* next = node->next;
    const u32 nextId = next != nullptr ? request_of(next)->id : 0;
    fpcCtRq_Do(request_of(node));
    if (next == nullptr) {
      break;
    }
    node = g_fpcCtTg_Queue.first;
    while (node != nullptr && request_of(node)->id < nextId) {
      node = node->next;
    }
  }
  return 1;
}

s32 fpcCtRq_Cancel(create_request* request) {
  if (request == nullptr || request->is_cancelled) {
    return 1;
  }
  request->is_cancelled = 1;
  if (request->process != nullptr && fpcDt_Delete(request->process) == 0) {
    return 0;
  }
  if (request->methods != nullptr && request->methods->cancel != nullptr && request->methods->cancel(request) == 0) {
    return 0;
  }
  return fpcCtRq_Delete(request);
}

s32 fpcCtRq_Delete(create_request* request) {
  fpcCtRq_CreateQTo(request);
  if (request->methods != nullptr && request->methods->delete_ != nullptr &&
      request->methods->delete_(request) == 0) {
    return 0;
  }
  if (request->process != nullptr) {
    request->process->create_request = nullptr;
  }
  cMl::free(request);
  return 1;
}

s32 fpcCtRq_IsCreatingByID(u32 id) {
  for (node_class* node = g_fpcCtTg_Queue.first; node != nullptr; node = node->next) {
    if (request_of(node)->id == id) {
      return 1;
    }
  }
  return 0;
}

s32 fpcCtRq_IsDoing(const create_request* request) { return request != nullptr ? request->is_doing : 0; }

s32 fpcCt_Handler() { return fpcCtRq_Handler(); }

s32 fpcCt_IsCreatingByID(u32 id) { return fpcCtRq_IsCreatingByID(id); }

s32 fpcCt_IsDoing(const base_process_class* process) { return fpcCtRq_IsDoing(process->create_request); }

s32 fpcCt_Abort(base_process_class* process) { return fpcCtRq_Cancel(process->create_request); }

s32 fpcCtIt_Method(fpcCtIt_MethodFunc function, void* data) {
  s32 result = 1;
  node_class* node = g_fpcCtTg_Queue.first;
  while (node != nullptr) {
    node_class* next = node->next;
    if (function(request_of(node), data) == 0) {
      result = 0;
    }
    node = next;
  }
  return result;
}

void* fpcCtIt_Judge(fpcCtIt_JudgeFunc function, void* data) {
  for (node_class* node = g_fpcCtTg_Queue.first; node != nullptr; node = node->next) {
    if (void* found = function(request_of(node), data)) {
      return found;
    }
  }
  return nullptr;
}

void* fpcCtIt_JudgeInLayer(u32 layerId, fpcCtIt_JudgeFunc function, void* data) {
  for (node_class* node = g_fpcCtTg_Queue.first; node != nullptr; node = node->next) {
    create_request* request = request_of(node);
    if (request->layer != nullptr && request->layer->layer_id == layerId) {
      if (void* found = function(request->process, data)) {
        return found;
      }
    }
  }
  return nullptr;
}
