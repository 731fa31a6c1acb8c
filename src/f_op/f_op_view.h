#pragma once
// The view kind: a leaf that wraps the view table of its profile (the camera kind's own table).
#include "f_pc/f_pc_leaf.h"

struct view_class : leafdraw_class {
  leafdraw_method_class* view_methods;  // the profile's view table
  u8 view_param;
};

extern leafdraw_method_class g_fopVw_Method;

s32 fopVw_Create(void* view);
s32 fopVw_Delete(void* view);
s32 fopVw_Execute(void* view);
s32 fopVw_IsDelete(void* view);
s32 fopVw_Draw(void* view);
