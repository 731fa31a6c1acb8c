#include "f_pc/f_pc_node_req.h"

#include <cstring>

#include "Morvex/SComponent/c_malloc.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_node.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "zuzuvavi/log.hpp"

namespace fpc_node_req {
namespace {

const zuzuvavi::Log Log("vesk");
int sHandlerLogCount = 0;
s32 sRequestId = 0;

constexpr u32 kNotStarted = 0xFFFFFFFE;

node_create_request make_clear() {
  node_create_request request;
  std::memset(&request, 0, sizeof(request));
  request.request_type = 5;
  request.target_id = kNotStarted;
  request.creating_id = kNotStarted;
  request.proc_name = 0x7FFF;
  return request;
}
const node_create_request clear = make_clear();

node_create_request* request_of(node_class* node) {
  return static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(node)->data);
}

s32 cancel_callback(void* request) { return fpcNdRq_Cancel(static_cast<node_create_request*>(request)); }

s32 phase_IsDeleteTiming(void*) { return cPhs_RES_NEXT; }

s32 phase_Delete(void* object) {
  node_create_request* request = static_cast<node_create_request*>(object);
  if (request->target != nullptr) {
    if (fpcDt_Delete(request->target) == 0) {
      return cPhs_RES_WAIT;
    }
    request->target = nullptr;
  }
  return cPhs_RES_NEXT;
}

s32 phase_IsDeleted(void*) { return fpcDt_IsComplete() ? cPhs_RES_NEXT : cPhs_RES_WAIT; }

s32 phase_Create(void* object) {
  node_create_request* request = static_cast<node_create_request*>(object);
  Log.debug("fpcNdRq_phase_Create: name={} layer={}", request->proc_name,
            request->layer != nullptr ? request->layer->layer_id : 0xFFFFFFFFu);
  request->creating_id = fpcSCtRq_Request(request->layer, request->proc_name,
                                          reinterpret_cast<stdCreateFunc>(request->methods->post_method), request,
                                          request->append);
  Log.debug("fpcNdRq_phase_Create: creating_id={} (error={})", request->creating_id, fpcM_ERROR_PROCESS_ID_e);
  if (request->creating_id == fpcM_ERROR_PROCESS_ID_e) {
    return cPhs_RES_STOP;
  }
  // The create data now belongs to the create request.
  request->append = nullptr;
  return cPhs_RES_NEXT;
}

s32 phase_IsCreated(void* object) {
  node_create_request* request = static_cast<node_create_request*>(object);
  if (fpcCtRq_IsCreatingByID(request->creating_id)) {
    return cPhs_RES_WAIT;
  }
  return fpcEx_IsExist(request->creating_id) ? cPhs_RES_NEXT : cPhs_RES_STOP;
}

cPhs__Handler sCreateTable[] = {phase_Create, phase_IsCreated, nullptr};
cPhs__Handler sDeleteTable[] = {phase_IsDeleteTiming, phase_Delete, phase_IsDeleted, nullptr};
cPhs__Handler sChangeTable[] = {phase_IsDeleteTiming, phase_Delete, phase_IsDeleted, phase_Create, phase_IsCreated,
                                nullptr};

// Whether a queued delete or change request already aims at this id.
bool is_targeted(u32 id) {
  for (node_class* node = l_fpcNdRq_Queue.first; node != nullptr; node = node->next) {
    const node_create_request* request = request_of(node);
    if ((request->request_type == fpcNdRq_DELETE_e || request->request_type == fpcNdRq_CHANGE_e) &&
        request->target_id == id) {
      return true;
    }
  }
  return false;
}

node_create_request* request_on_node(u32 size, process_node_class* node, cPhs__Handler* table) {
  if (node == nullptr || fpcNdRq_IsPossibleTarget(node) == 0 || fpcNdRq_IsIng(node) == 1) {
    return nullptr;
  }
  node_create_request* request = fpcNdRq_Create(size);
  if (request == nullptr) {
    return nullptr;
  }
  request->phase_table = table;
  cPhs_Set(&request->phase, table);
  request->target = node;
  request->target_id = node->id;
  request->layer = node->layer_tag.layer;
  return request;
}

}  // namespace
}  // namespace fpc_node_req

node_list_class l_fpcNdRq_Queue = {nullptr, nullptr, 0};

node_create_request* fpcNdRq_Create(u32 size) {
  if (size < sizeof(node_create_request)) {
    return nullptr;
  }
  node_create_request* request = static_cast<node_create_request*>(cMl::memalignB(-4, size));
  if (request == nullptr) {
    return nullptr;
  }
  std::memset(request, 0, size);
  *request = fpc_node_req::clear;
  cTg_Create(&request->tag, request);
  fpcMtdTg_Init(&request->cancel_tag, fpc_node_req::cancel_callback, request);
  request->request_id = fpc_node_req::sRequestId++;
  return request;
}

s32 fpcNdRq_IsPossibleTarget(const process_node_class* node) { return fpc_node_req::is_targeted(node->id) ? 0 : 1; }

s32 fpcNdRq_IsIng(const process_node_class* node) {
  for (node_class* entry = l_fpcNdRq_Queue.first; entry != nullptr; entry = entry->next) {
    if (fpc_node_req::request_of(entry)->creating_id == node->id) {
      return 1;
    }
  }
  return 0;
}

node_create_request* fpcNdRq_ChangeNode(u32 size, process_node_class* node, s16 name, void* append) {
  node_create_request* request = fpc_node_req::request_on_node(size, node, fpc_node_req::sChangeTable);
  if (request != nullptr) {
    request->proc_name = name;
    request->append = append;
  }
  return request;
}

node_create_request* fpcNdRq_DeleteNode(u32 size, process_node_class* node) {
  return fpc_node_req::request_on_node(size, node, fpc_node_req::sDeleteTable);
}

node_create_request* fpcNdRq_CreateNode(u32 size, s16 name, void* append) {
  layer_class* layer = fpcLy_CurrentLayer();
  process_node_class* owner = layer != nullptr ? layer->owner : nullptr;
  if (owner != nullptr && fpcNdRq_IsPossibleTarget(owner) == 0) {
    return nullptr;
  }
  node_create_request* request = fpcNdRq_Create(size);
  if (request == nullptr) {
    return nullptr;
  }
  request->phase_table = fpc_node_req::sCreateTable;
  cPhs_Set(&request->phase, fpc_node_req::sCreateTable);
  if (owner != nullptr) {
    request->target = owner;
    request->target_id = owner->id;
  }
  request->layer = layer;
  request->proc_name = name;
  request->append = append;
  return request;
}

void fpcNdRq_ToRequestQ(node_create_request* request) {
  cTg_Addition(&l_fpcNdRq_Queue, &request->tag);
  fpcLy_ToCancelQ(request->layer, &request->cancel_tag);
  fpcLy_CreatingMesg(request->layer);
}

void fpcNdRq_RequestQTo(node_create_request* request) {
  fpcLy_CreatedMesg(request->layer);
  fpcLy_CancelQTo(&request->cancel_tag);
  cTg_SingleCut(&request->tag);
}

node_create_request* fpcNdRq_Request(u32 size, s32 type, process_node_class* node, s16 name, void* append,
                                     node_create_request_method_class* methods) {
  node_create_request* request;
  switch (type) {
    case fpcNdRq_CHANGE_e:
      request = fpcNdRq_ChangeNode(size, node, name, append);
      break;
    case fpcNdRq_DELETE_e:
      request = fpcNdRq_DeleteNode(size, node);
      break;
    default:
      request = fpcNdRq_CreateNode(size, name, append);
      break;
  }
  if (request == nullptr || request->layer == nullptr) {
    if (request != nullptr) {
      cMl::free(request);
    }
    return nullptr;
  }
  request->request_type = type;
  request->methods = methods;
  fpcNdRq_ToRequestQ(request);
  return request;
}

s32 fpcNdRq_Execute(node_create_request* request) {
  s32 result;
  do {
    result = cPhs_Do(&request->phase, request);
  } while (result == cPhs_RES_NEXT);
  switch (result) {
    case cPhs_RES_WAIT:
    case cPhs_RES_ADVANCE:
      return cPhs_RES_WAIT;
    case cPhs_RES_STOP:
    case cPhs_RES_FAIL:
      return cPhs_RES_STOP;
    case cPhs_RES_DONE:
      return cPhs_RES_NEXT;
    default:
      return result;
  }
}

s32 fpcNdRq_Delete(node_create_request* request) {
  fpcNdRq_RequestQTo(request);
  if (request->methods != nullptr && request->methods->delete_ != nullptr && request->methods->delete_(request) == 0) {
    return 0;
  }
  if (request->append != nullptr) {
    // Create data that never reached a create request.
    cMl::free(request->append);
  }
  cMl::free(request);
  return 1;
}

s32 fpcNdRq_Cancel(node_create_request* request) {
  if (request->methods != nullptr && request->methods->cancel != nullptr && request->methods->cancel(request) == 0) {
    return 0;
  }
  return fpcNdRq_Delete(request);
}

s32 fpcNdRq_Handler() {
  if (l_fpcNdRq_Queue.count > 0 && fpc_node_req::sHandlerLogCount < 30) {
    ++fpc_node_req::sHandlerLogCount;
    fpc_node_req::Log.debug("fpcNdRq_Handler: queue size={}", l_fpcNdRq_Queue.count);
  }
  // A step may cancel other requests (deleting a scene cancels the requests filed in its layer), so
  // the walk resumes by request id (ascending in the queue) instead of by a link that may be gone.
  node_class* node = l_fpcNdRq_Queue.first;
  while (node != nullptr) {
    node_create_request* request = fpc_node_req::request_of(node);
    const s32 id = request->request_id;
    const s32 result = request->methods != nullptr && request->methods->execute != nullptr
                           ? request->methods->execute(request)
                           : cPhs_RES_DONE;
    switch (result) {
      case cPhs_RES_STOP:
      case cPhs_RES_FAIL:
        if (fpcNdRq_Cancel(request) == 0) {
          return 0;
        }
        break;
      case cPhs_RES_DONE:
        if (fpcNdRq_Delete(request) == 0) {
          return 0;
        }
        break;
      default:
        break;
    }
    node = l_fpcNdRq_Queue.first;
    while (node != nullptr && fpc_node_req::request_of(node)->request_id <= id) {
      node = node->next;
    }
  }
  return 1;
}

s32 fpcNdRq_ReRequest(s32 requestId, s16 name, void* append) {
  for (node_class* node = l_fpcNdRq_Queue.first; node != nullptr; node = node->next) {
    node_create_request* request = fpc_node_req::request_of(node);
    if (request->request_id == requestId && request->request_type == fpcNdRq_CHANGE_e) {
      if (request->creating_id != fpc_node_req::kNotStarted) {
        return 0;
      }
      request->proc_name = name;
      request->append = append;
      return 1;
    }
  }
  return 0;
}
