#pragma once
// The standard create request: load, create the process, run its create method until done, wait
// for a node's children, then the caller's post method.
#include "Morvex/SComponent/c_phase.h"
#include "f_pc/f_pc_create_req.h"

typedef s32 (*stdCreateFunc)(void* process, void* userData);

struct standard_create_request_class {
  create_request base;
  request_of_phase_process_class phase;
  s16 proc_name;
  void* append;  // the create data, handed to the process
  stdCreateFunc post_method;
  void* user_data;
};

// The process id, or 0xFFFFFFFF for name 0x7FFF or when the request cannot be allocated.
u32 fpcSCtRq_Request(layer_class* layer, s16 name, stdCreateFunc postMethod, void* userData, void* append);
s32 fpcSCtRq_Handler(create_request* request);
