#pragma once
// The overlap kind: the process that covers the screen while a scene changes (a fade, a wipe).
#include "Morvex/SComponent/c_request.h"
#include "f_pc/f_pc_leaf.h"

struct overlap_task_class : leafdraw_class {
  leafdraw_method_class* overlap_methods;  // the profile's own table
  request_base_class request;              // command/done cell shared with the overlap request
  s32 scene_id;                            // the scene being faded in; -1 until told
};

extern leafdraw_method_class g_fopOvlp_Method;

s32 fopOvlp_Create(void* task);
s32 fopOvlp_Delete(void* task);
s32 fopOvlp_Execute(void* task);
s32 fopOvlp_IsDelete(void* task);
s32 fopOvlp_Draw(void* task);
