#pragma once
// Node processes (scenes) own a layer of 16 lists holding the processes created inside them.
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"

struct process_node_class : base_process_class {
  nodedraw_method_class* node_methods;
  layer_class layer;
  node_list_class lists[16];
  u8 draw_off;
  u8 interp_draw;  // draws its kind's method also on frames that run no game step
};

extern s32 g_fpcNd_type;
extern s32 g_fpcNd_IsCheckOfDeleteTiming;
extern nodedraw_method_class g_fpcNd_Method;

s32 fpcNd_IsNode(const base_process_class* process);
s32 fpcNd_DrawMethod(nodedraw_method_class* methods, void* object);
s32 fpcNd_Draw(void* node);
s32 fpcNd_Execute(void* node);
s32 fpcNd_IsDelete(void* node);
s32 fpcNd_Delete(void* node);
s32 fpcNd_Create(void* node);
process_node_class* fpcNd_IsCreatingFromUnder(void* node);
s32 fpcNd_IsDeleteTiming(process_node_class* node);
