#pragma once
// Leaf processes draw themselves (actors, fades, cameras, environment and message processes).
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_draw_priority.h"

struct leafdraw_class : base_process_class {
  leafdraw_method_class* leaf_methods;
  s8 draw_off;      // never draws while set
  u8 interp_draw;   // also draws on frames that run no game step
  draw_priority_class draw_priority;
};

extern s32 g_fpcLf_type;
extern leafdraw_method_class g_fpcLf_Method;

s16 fpcLf_GetPriority(const leafdraw_class* leaf);
s32 fpcLf_DrawMethod(leafdraw_method_class* methods, void* object);
s32 fpcLf_Draw(void* leaf);
s32 fpcLf_Execute(void* leaf);
s32 fpcLf_IsDelete(void* leaf);
s32 fpcLf_Delete(void* leaf);
s32 fpcLf_Create(void* leaf);
