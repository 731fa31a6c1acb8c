#pragma once
// The environment kind: lighting, sound environment, thunder, water pillars and weather effects.
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_xyz.h"
#include "f_pc/f_pc_leaf.h"

struct kankyo_class : leafdraw_class {
  s32 kankyo_type;                        // fopKy_KANKYO_TYPE
  create_tag_class draw_tag;              // in the draw-priority queue once created
  leafdraw_method_class* kankyo_methods;  // the profile's own table
  cXyz pos;
  cXyz scale;
  s32 param;
};

// The create data of environment processes.
struct fopKyM_prm_class {
  cXyz pos;
  cXyz scale;  // 1, 1, 1 by default
  s32 param;
};

extern s32 fopKy_KANKYO_TYPE;
extern leafdraw_method_class g_fopKy_Method;

s32 fopKy_Create(void* kankyo);
s32 fopKy_Delete(void* kankyo);
s32 fopKy_Execute(void* kankyo);
s32 fopKy_IsDelete(void* kankyo);
s32 fopKy_Draw(void* kankyo);
s32 fopKy_IsKankyo(void* process);
