#pragma once
// The fast create request: the process is made within the call; it is placed in the next create
// pass.
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_stdcreate_req.h"

struct fast_create_request {
  create_request base;
  stdCreateFunc post_method;
  void* user_data;
};

base_process_class* fpcFCtRq_Request(layer_class* layer, s16 name, stdCreateFunc postMethod, void* userData,
                                     void* append);
s32 fpcFCtRq_Do(create_request* request);
