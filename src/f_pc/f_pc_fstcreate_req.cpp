#include "f_pc/f_pc_fstcreate_req.h"

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_load.h"

namespace {

s32 delete_method(create_request*) { return 1; }

create_request_method_class sMethods = {fpcFCtRq_Do, nullptr, delete_method};

}  // namespace

s32 fpcFCtRq_Do(create_request* object) {
  fast_create_request* request = reinterpret_cast<fast_create_request*>(object);
  if (request->post_method == nullptr || request->post_method(request->base.process, request->user_data) != 0) {
    return 4;
  }
  return 3;
}

base_process_class* fpcFCtRq_Request(layer_class* layer, s16 name, stdCreateFunc postMethod, void* userData,
                                     void* append) {
  if (fpcLd_Use(name) != 1) {
    return nullptr;
  }
  fast_create_request* request =
      reinterpret_cast<fast_create_request*>(fpcCtRq_Create(layer, sizeof(fast_create_request), &sMethods));
  if (request == nullptr) {
    return nullptr;
  }
  fpcLy_SetCurrentLayer(layer);
  base_process_class* process = fpcBs_Create(name, fpcBs_MakeOfId(), append);
  if (process != nullptr) {
    process->create_request = &request->base;
    request->base.process = process;
    request->base.id = process->id;
    if (fpcBs_SubCreate(process) == 2) {
      request->post_method = postMethod;
      request->user_data = userData;
      return process;
    }
  }
  fpcCtRq_Cancel(&request->base);
  return nullptr;
}
